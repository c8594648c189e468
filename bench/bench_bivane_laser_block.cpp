// The binocular laser block at steady state: frames of a binocular device
// (2048 points and a 640 x 480 grey image on each side) wrapped by the detect
// factory, parsed into points and images and released back to its pool, with
// the frame rate and the heap allocations per frame after the first frames
// (counted by replacing the global operator new of this program). The device
// buffers and their views are made before the run: they are the device's.
// The block and its point memory are reused; each decoded image is a new
// kernel surface object over pooled pixel memory (--no-images leaves them out).
//
//   bench_bivane_laser_block [--frames N] [--no-images]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "detect/QsBivaneDetectLaserBlock.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectFactory.h"

namespace {

std::atomic<unsigned long long> g_nNews{0};

/** One device buffer: the point count, 32-byte points on a plane 5000 mm away, then two stored images. */
std::vector<unsigned char> MakeFrame(int nPoints, int nWidth, int nHeight, bool bImages)
{
    std::vector<unsigned char> vec(4);
    std::memcpy(vec.data(), &nPoints, 4);
    for (int i = 0; i < nPoints; ++i) {
        unsigned char arr[32] = {};
        const double xyz[3] = {-500.0 + i * 0.5, 10.0, 5000.0};
        std::memcpy(arr + 8, xyz, sizeof(xyz));
        vec.insert(vec.end(), arr, arr + 32);
    }
    for (int nSide = 0; bImages && nSide < 2; ++nSide) {
        const unsigned char arrHeader[12] = {'Q', 'S', 'I', 'C',
                                             static_cast<unsigned char>(nWidth & 0xFF),
                                             static_cast<unsigned char>(nWidth >> 8),
                                             static_cast<unsigned char>(nHeight & 0xFF),
                                             static_cast<unsigned char>(nHeight >> 8), 0, 0, 0, 0};
        const uint32_t nLength = 12u + static_cast<uint32_t>(nWidth * nHeight);
        vec.insert(vec.end(), reinterpret_cast<const unsigned char*>(&nLength),
                   reinterpret_cast<const unsigned char*>(&nLength) + 4);
        vec.insert(vec.end(), arrHeader, arrHeader + 12);
        vec.insert(vec.end(), static_cast<size_t>(nWidth * nHeight), static_cast<unsigned char>(40 + nSide));
    }
    return vec;
}

} // namespace

void* operator new(size_t nSize)
{
    g_nNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nSize == 0 ? 1 : nSize)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

int main(int argc, char** argv)
{
    int nFrames = 20000;
    bool bImages = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--frames" && i + 1 < argc) nFrames = std::atoi(argv[++i]);
        if (std::string(argv[i]) == "--no-images") bImages = false;
    }
    CQsAutoRelease<IQsRandomMemBlockPool> mem;
    CQsAutoRelease<IQsSurfacePool> surfaces;
    CQsAutoRelease<IQsDetectFactory> factory;
    if (!QsCreateRandomMemPool(1.0, mem.Receive()) || !QsCreateSurfacePool(mem.Get(), surfaces.Receive()) ||
        !QsCreateDetectFactory(factory.Receive())) {
        std::fprintf(stderr, "set-up failed\n");
        return 1;
    }
    const std::vector<unsigned char> vecFrame = MakeFrame(2048, 640, 480, bImages);
    CQsAutoRelease<IQsMemBlock> block;
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view;
    if (!QsCreateCustomMemBlock(static_cast<unsigned int>(vecFrame.size()), block.Receive())) return 1;
    IQsMemBlock::SQsLockMemory lock;
    block->LockMemory(lock);
    std::memcpy(lock.pData, vecFrame.data(), vecFrame.size());
    block->UnLockMemory();
    if (!CQsBivaneResultDataMemBlock::CreateInstance(block.Get(), 0, static_cast<unsigned int>(vecFrame.size()),
                                                     view.Receive())) {
        return 1;
    }
    SQsCreateDetectResultParam param;
    const double arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};
    std::memcpy(param.dQMatrix, arrQ, sizeof(arrQ));

    const int nWarmUp = 10;
    unsigned long long nNewsAtStart = 0;
    long long nPoints = 0;
    auto tStart = std::chrono::steady_clock::now();
    for (int i = 0; i < nWarmUp + nFrames; ++i) {
        if (i == nWarmUp) {
            nNewsAtStart = g_nNews.load();
            tStart = std::chrono::steady_clock::now();
        }
        param.nFrameIndex = static_cast<unsigned long long>(i);
        IQsTessilResultBlock* pBlock = nullptr;
        if (!factory->CreateDetectLaserBlock(view.Get(), mem.Get(), surfaces.Get(), param, &pBlock)) return 1;
        int nCount = 0;
        pBlock->Get3DResult(QS_RESULT_POINT_XYZ, nCount);
        nPoints += nCount;
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        pBlock->QuerySurface(&pLeft, &pRight);
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
        pBlock->Release();
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    const unsigned long long nNews = g_nNews.load() - nNewsAtStart;
    std::printf("images %s  frames %d  points/frame %lld  frames/s %.0f  us/frame %.1f  operator-new calls/frame %.2f\n", bImages ? "yes" : "no", nFrames,
                nFrames > 0 ? (nPoints / (nWarmUp + nFrames)) : 0, nFrames / dSeconds, 1e6 * dSeconds / nFrames,
                static_cast<double>(nNews) / nFrames);
    return 0;
}
