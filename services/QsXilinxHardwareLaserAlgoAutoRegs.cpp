// The automatic registers of the laser-line algorithm: the 38 rows of the
// fixed table, then the registers the sensor describes itself.
#include "services/QsXilinxHardwareLaserAlgo.h"

#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr int QS_AUTO_REG_TABLE_ROWS = 38;
constexpr unsigned int QS_AUTO_REG_DEVICE_BASE = 0x800000;

/** Row i's register; the order is the table's, not the address order. */
constexpr unsigned int s_arrTable[QS_AUTO_REG_TABLE_ROWS] = {
    0x600004, 0x600008, 0x60000C, 0x600010, 0x600014, 0x600018, 0x60001C, 0x600020, 0x600024, 0x600028,
    0x60002C, 0x600030, 0x600034, 0x600038, 0x60003C, 0x600040, 0x600044, 0x600048, 0x60004C, 0x600050,
    0x600054, 0x600058, 0x60005C, 0x600064, 0x600068, 0x60006C, 0x600070, 0x600074, 0x600078, 0x60007C,
    0x600080, 0x600084, 0x60012C, 0x600130, 0x600060, 0x600134, 0x600138, 0x60013C,
};

} // namespace

unsigned int CQsXilinxHardwareLaserAlgo::AutoRegAddress(int nIndex)
{
    if (nIndex < 0) return 0;
    if (nIndex < QS_AUTO_REG_TABLE_ROWS) return s_arrTable[nIndex];
    return QS_AUTO_REG_DEVICE_BASE + 4u * static_cast<unsigned int>(nIndex - QS_AUTO_REG_TABLE_ROWS);
}

int CQsXilinxHardwareLaserAlgo::SetAutoRegVal(int nIndex, const unsigned char* pData, unsigned int nSize)
{
    if (nIndex < 0 || pData == nullptr || nSize != 4) return -59998;
    return m_pExecuter->SetRegister(AutoRegAddress(nIndex), pData, 4);
}

int CQsXilinxHardwareLaserAlgo::GetAutoRegVal(int nIndex, unsigned char* pWord)
{
    if (nIndex < 0 || pWord == nullptr) return -59998;
    return m_pExecuter->GetRegister(AutoRegAddress(nIndex), pWord, 4);
}
