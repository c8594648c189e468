// Emulation mode of the simulated sensor, and the sensor images that show its
// laser stripe.
//
// The simulated sensor sees the scene of CQsSimLaserScene through two
// rectified image sensors of nPoints columns and s_nImageHeight rows: column i
// images the profile point i, and the stripe lies at row z / s_fMmPerRow of
// both images (z = 400 mm at row 50, 360 mm at row 45), every other pixel is
// dark. A single shot (message 9) answers the scene's next frame with these
// images and the scene's points.
//
// The swing-panel table register 0x300400 keeps what is written (any length).
//
// In emulation mode (register 0x100234 = 1) the sensor takes the host's
// image pair instead (register 0x100238: the 64-byte push head, the left and
// the right 8-bit pixels, both turned a half turn as the sensor's own images
// are) and runs its line algorithm on them: in each column of the left image
// the brightest row r (it must be at least s_nStripeLevel, and the right
// image must show the stripe in the same row) gives the point
// (0, i - nPoints / 2, r x s_fMmPerRow); a column without a stripe gives no
// point. The head's first value becomes the frame's time stamp. Push mode 0
// waits for the software trigger (message 16), which pushes the frame to the
// host; mode 1 waits for the single shot, which answers it.
//
// Sensor-side checks: a push whose head size is not 64, whose image sizes are
// 0 or do not add up to the bytes sent, or whose two images differ in size is
// refused with s_nErrBadLength and keeps no image.
#pragma once

#include "core/QsInternal.h"
#include "sim/QsSimLaserScene.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CQsSimSensor;

class CQsSimEmulation
{
public:
    static constexpr uint32_t s_nImageHeight = 64;
    static constexpr float s_fMmPerRow = 8.0f;
    static constexpr uint8_t s_nStripeLevel = 128;

    /**
     * The scene's frame nFrame with the left and right sensor images of its
     * stripe (8-bit, image kind 1) before the points.
     */
    static std::vector<unsigned char> BuildStripeFrame(const SQsSimLaserSceneParam& scene, uint32_t nFrame,
                                                       uint32_t nTimeStamp);

    /**
     * The emulation registers (0x100230 supported, 0x100234 switch,
     * 0x10023C resolution of 8 bytes, 0x100238 push), the single shot and the
     * software trigger. Install it after the profile and CQsSimTrigger.
     */
    void Install(CQsSimSensor& sim, const SQsSimLaserSceneParam& scene = SQsSimLaserSceneParam());

    uint32_t GetPushCount() const { return m_nPushes.load(); }
    /** The bytes last written to the swing-panel table register 0x300400. */
    std::vector<unsigned char> GetSwingPanelTable()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecSwingPanel;
    }
    /** Frames made from pushed images so far. */
    uint32_t GetEmulatedCount() const { return m_nEmulated.load(); }

private:
    /** The frame of the waiting pair (which is used up); empty when none waits. */
    std::vector<unsigned char> _TakeEmulatedFrame();
    int _OnPush(const unsigned char* pData, uint32_t nLength);

    SQsSimLaserSceneParam m_scene;
    std::mutex m_mutex;
    bool m_bWaiting = false;
    uint32_t m_nPushMode = 0;
    uint32_t m_nTimeStamp = 0;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    std::vector<unsigned char> m_vecLeft;  ///< host orientation
    std::vector<unsigned char> m_vecRight; ///< host orientation
    std::vector<unsigned char> m_vecSwingPanel;
    uint32_t m_nShots = 0;
    std::atomic<uint32_t> m_nPushes{0};
    std::atomic<uint32_t> m_nEmulated{0};
};
