// Stand-in of the object-centre plug-in (algorithm slot 2): the bounding box
// of a point list and its centre.
#include <new>

#include "QsObjCenterPluginAPI.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

/** The base object: only checked to be the one bound. */
struct SCommonAPI
{
    unsigned int nMagic = 0x51534342u;
};

class CObjCenterAPI : public IQsQuarselObjCenterAPI
{
public:
    ~CObjCenterAPI() override { delete m_pBase; }
    void SetCommonAPI(void* pBase) override
    {
        delete m_pBase;
        m_pBase = static_cast<SCommonAPI*>(pBase);
    }
    int GetObjCenter(const SQsObjCenterPoint* pPoints, int nCount, SQsObjCenterResult* pResult) override
    {
        if (m_pBase == nullptr || pPoints == nullptr || pResult == nullptr || nCount <= 0) return -1;
        SQsObjCenterResult result{};
        for (int a = 0; a < 3; ++a) {
            result.dMin[a] = Axis(pPoints[0], a);
            result.dMax[a] = Axis(pPoints[0], a);
        }
        for (int i = 1; i < nCount; ++i) {
            for (int a = 0; a < 3; ++a) {
                const double v = Axis(pPoints[i], a);
                if (v < result.dMin[a]) result.dMin[a] = v;
                if (v > result.dMax[a]) result.dMax[a] = v;
            }
        }
        for (int a = 0; a < 3; ++a) result.dCenter[a] = (result.dMin[a] + result.dMax[a]) / 2.0;
        result.nCount = nCount;
        *pResult = result;
        return 0;
    }

private:
    static double Axis(const SQsObjCenterPoint& p, int a) { return a == 0 ? p.x : (a == 1 ? p.y : p.z); }
    SCommonAPI* m_pBase = nullptr;
};

} // namespace

QS_PLUGIN_EXPORT void* getQuarselCommonAPIHandle()
{
    return new (std::nothrow) SCommonAPI;
}

QS_PLUGIN_EXPORT void delQuarselCommonAPIHandle(void* pBase)
{
    delete static_cast<SCommonAPI*>(pBase);
}

QS_PLUGIN_EXPORT IQsQuarselObjCenterAPI* getQuarselObjCenterAPIHandle()
{
    return new (std::nothrow) CObjCenterAPI;
}

QS_PLUGIN_EXPORT void delQuarselObjCenterAPIHandle(void* pCore)
{
    delete static_cast<CObjCenterAPI*>(static_cast<IQsQuarselObjCenterAPI*>(pCore));
}
