// The adapter that turns the after-processing tool's depth-image callback
// into the caller's callback function.
#pragma once

#include "core/QsInternal.h"

#include "QsDxSDK.h"
#include "QsPointCloudTools.h"

class CQsPointCloudDepthAPCallBackGeneralCB final : public IQsPointCloudDepthAPCallBack
{
public:
    CQsPointCloudDepthAPCallBackGeneralCB(QsDxCloudPointDepthImageCallBack pfnCallBack, void* pUser);

    /** Calls the function (when set) with the addresses of both records and the user pointer. */
    void OnOutputDepthImage(const SQsDxImageData& image, const SQs3DPointMapTable& table) override;

private:
    QsDxCloudPointDepthImageCallBack m_pfnCallBack;
    void* m_pUser;
};
