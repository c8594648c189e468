// A laser sensor with a swing motor, a dust-cover servo and (when the board is
// scripted so) a linear actuator on the motor board, over loopback.
#pragma once

#include "core/QsTimeouts.h"
#include "sim/QsSimServo.h"
#include "tests/swing/SwingSimFixture.h"

class CQsCoverSimFixture : public CQsSwingSimFixture
{
protected:
    void SetUp() override
    {
        CQsSwingSimFixture::SetUp();
        CQsSimServo::Install(m_sim);
        m_nSavedReplyMs = QsGetTimeouts().nReplyWaitMs.load();
        m_nSavedCoverMs = QsGetTimeouts().nCoverWaitMs.load();
        m_nSavedPollMs = QsGetTimeouts().nSwingPollMs.load();
        QsGetTimeouts().nSwingPollMs = 1;
    }
    void TearDown() override
    {
        CQsSwingSimFixture::TearDown();
        QsGetTimeouts().nReplyWaitMs = m_nSavedReplyMs;
        QsGetTimeouts().nCoverWaitMs = m_nSavedCoverMs;
        QsGetTimeouts().nSwingPollMs = m_nSavedPollMs;
    }

    /** Opens with a board of nVersion that has a linear actuator (it closes the cover at the start). */
    void OpenWithActuator(uint32_t nVersion = 212)
    {
        Script([nVersion](SQsSimSwingState& s) {
            s.nVersion = nVersion;
            s.bCoverSupport = true;
            s.nCoverSteps = 1;
        });
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        Board().ClearMessages();
        m_sim.ClearRequests();
    }

    /** The cover commands since the last clear (no status queries). */
    std::vector<int> CoverCommands()
    {
        std::vector<int> vec;
        for (const auto& m : Board().Messages())
            if (m.byCode != 0x42 && m.byCode != 0x0F && m.byCode != 0x12) vec.push_back(m.byCode);
        return vec;
    }

    unsigned int m_nSavedReplyMs = 0;
    unsigned int m_nSavedCoverMs = 0;
    unsigned int m_nSavedPollMs = 0;
};
