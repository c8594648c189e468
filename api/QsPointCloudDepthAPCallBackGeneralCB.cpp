// The after-processing tool's callback adapter.
#include "api/QsPointCloudDepthAPCallBackGeneralCB.h"

// A null function is allowed and makes the adapter drop each image silently. pUser is only stored
// and handed back; it is not read or freed here.
CQsPointCloudDepthAPCallBackGeneralCB::CQsPointCloudDepthAPCallBackGeneralCB(
    QsDxCloudPointDepthImageCallBack pfnCallBack, void* pUser)
    : m_pfnCallBack(pfnCallBack), m_pUser(pUser)
{
}

void CQsPointCloudDepthAPCallBackGeneralCB::OnOutputDepthImage(const SQsDxImageData& image,
                                                               const SQs3DPointMapTable& table)
{
    if (m_pfnCallBack != nullptr) m_pfnCallBack(&image, &table, m_pUser);
}
