#include "detect/QsDetectToolCreators.h"

// Weak stand-ins of the tools that are not built yet: none is made. A tool
// that is built defines its creator elsewhere, which replaces the stand-in.
#define QS_TOOL_STANDIN __attribute__((weak))

namespace {
bool MakeNothing(IQsDetect** ppTool)
{
    if (ppTool != nullptr) *ppTool = nullptr;
    return false;
}
} // namespace

QS_TOOL_STANDIN bool QsCreateColorMarkDetect(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}

QS_TOOL_STANDIN bool QsCreateDetectGrain(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}

QS_TOOL_STANDIN bool QsCreateDetectAggregate(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}

QS_TOOL_STANDIN bool QsCreateDetectRebar(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}

QS_TOOL_STANDIN bool QsCreateDetectLabel(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}

QS_TOOL_STANDIN bool QsCreateDetectGangue(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}

QS_TOOL_STANDIN bool QsCreateDetectLogisticsTool(const SQsCreateDetectParam&, IQsDevice*, IQsDetect** ppTool)
{
    return MakeNothing(ppTool);
}
