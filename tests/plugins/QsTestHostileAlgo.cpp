// A hostile aggregate and grain-count plug-in for the tests: counts below 0
// or beyond the points, texts without their zero, an image whose byte count
// passes its pixels. QsTestHostileSetMode picks what it answers.
#include <cstdint>
#include <cstring>
#include <new>

#include "QsAggregatePluginAPI.h"
#include "QsGrainCountPluginAPI.h"

// Two stub objects, one per plug-in interface, come from exported create and delete pairs and give
// fixed or mode-driven answers. QsTestHostileSetMode writes the file-level variables, and the
// methods read them at call time, so a new mode also reaches objects that already exist. All
// objects share this state and the pixel buffer.
#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int s_nCount = 1;          ///< the count both cores answer
// 16 fits 4 x 4 pixels of one byte; GetResultImage casts it to unsigned, so -1 goes out as
// 4294967295.
int s_nImageBytes = 16;    ///< the byte count of the 4 x 4 image
bool s_bNullPixels = false;
// Zero-filled at load, so GetMeanTextA gives an empty text until QsTestHostileSetMode has run.
char s_szLong[300];        ///< a text of 299 characters
// Static storage, which is why ReleaseResultImage has nothing to free.
unsigned char s_arrPixels[16];

class CAggregate : public IQsAggregateAPI
{
public:
    int Calculate(const SQsAggregateLineNode*, int) override { return 0; }
    int GetResultCount() override { return s_nCount; }
    // Drops both indices and forwards, so every position yields the same record as GetInfo.
    int GetInfoAt(int, int, SQsAggregateRecord* p) override { return GetInfo(0, p); }
    int Reserved3() override { return 0; }
    int GetInfo(int, SQsAggregateRecord* p) override
    {
        std::memset(p, 'A', sizeof(*p)); // texts without a zero
        return 0;
    }
    int SaveImage(int, const char*, float, float, float) override { return 0; }
    void SetBaseInfoA(const char*) override {}
    const char* GetMeanTextA() override { return s_szLong; }
    void SetBaseInfoB(const char*) override {}
    // Null instead of an empty text, a second case for the caller.
    const char* GetMeanTextB() override { return nullptr; }
    float GetMeanValue1() override { return 1.0f; }
    float GetMeanValue2() override { return 2.0f; }
    float GetMeanValue3() override { return 3.0f; }
    float GetMeanValue4() override { return 4.0f; }
    int GetResultImage(SQsAggregateImage* p) override
    {
        std::memset(p, 0, sizeof(*p));
        std::memset(s_arrPixels, 7, sizeof(s_arrPixels));
        // The byte count and the 4 x 4 size stay set even when the pixels are null.
        p->pPixels = s_bNullPixels ? nullptr : s_arrPixels;
        p->nBytes = static_cast<uint32_t>(s_nImageBytes);
        p->nWidth = 4;
        p->nHeight = 4;
        return 0;
    }
    int Reserved15() override { return 0; }
    void ReleaseResultImage(SQsAggregateImage*) override {}
    SQsAggregateLevel GetLevelInfo(int n) override { return SQsAggregateLevel{n, 1, 0.0f, 1.0f, 1.0f}; }
    void GetVersion(int* a, int* b, int* c) override { *a = *b = *c = 9; }
};

class CCounter : public IQsCounterAPI
{
public:
    void SetGrainGap(double) override {}
    int Count(const SQsDx3DPosition*, int, int) override { return 0; }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int Reserved4() override { return 0; }
    void SaveCloud(const SQsDx3DPosition*, int, const char*) override {}
    int GetGrainCount() override { return s_nCount; }
    int Reserved7() override { return 0; }
    // Both arguments are arrays of pointers, and each of the first s_nCount entries must point to
    // a whole record. A count of 0 or below writes nothing.
    void GetGrainRecords(SQsGrainSummary** ppSummary, SQsGrainBox** ppBox) override
    {
        // Writes as many records as it claimed: the caller must have made room for them.
        for (int i = 0; i < s_nCount; ++i) {
            std::memset(ppSummary[i], 0, sizeof(SQsGrainSummary));
            std::memset(ppBox[i], 0, sizeof(SQsGrainBox));
        }
    }
    void GetVersion(int* a, int* b, int* c) override { *a = *b = *c = 9; }
};

} // namespace

QS_PLUGIN_EXPORT void QsTestHostileSetMode(int nCount, int nImageBytes, int bNullPixels)
{
    s_nCount = nCount;
    s_nImageBytes = nImageBytes;
    s_bNullPixels = bNullPixels != 0;
    std::memset(s_szLong, 'M', sizeof(s_szLong) - 1);
    s_szLong[sizeof(s_szLong) - 1] = '\0';
}
QS_PLUGIN_EXPORT IQsAggregateAPI* getQsAggregateAPIHandle()
{
    // With nothrow, running out of memory gives null and no exception leaves the C entry point.
    return new (std::nothrow) CAggregate;
}
QS_PLUGIN_EXPORT void delQsAggregateAPIHandle(IQsAggregateAPI* p)
{
    // The cast back to the created type makes delete run the right destructor, so only pointers
    // from getQsAggregateAPIHandle may come here.
    delete static_cast<CAggregate*>(p);
}
QS_PLUGIN_EXPORT IQsCounterAPI* getQsCounterAPIHandle()
{
    return new (std::nothrow) CCounter;
}
QS_PLUGIN_EXPORT void delQsCounterAPIHandle(IQsCounterAPI* p)
{
    delete static_cast<CCounter*>(p);
}
