// The text files of an emulation folder (the first byte chooses the reader):
// the per-image parameter file, the algorithm parameter file, the scan
// settings, the swing-panel table, the colour calibration and sync files, the
// Q matrix, and the forward and sparse map files. Any bytes give a code or
// the values, never a fault or a read past the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QsDebugUtils.h"
#include "device/QsXilinxTessilDevice.h"
#include "services/QsXilinxHardwareLaserAlgo.h"
#include "tests/fuzz/QsFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0) return 0;
    const uint8_t nReader = pData[0] % 9;
    // The per-image parameter file is "<base>_para_verilog.txt".
    const std::string& strPath = CQsFuzzFile::Write(pData + 1, nSize - 1, "_para_verilog.txt");
    const char* pszPath = strPath.c_str();
    switch (nReader) {
    case 0: {
        const std::string strBase = strPath.substr(0, strPath.size() - std::strlen("_para_verilog.txt"));
        CQsXilinxTessilDevice::SQsVerilogPara para;
        const int nRet = CQsXilinxTessilDevice::_LoadVerilogPara(strBase.c_str(), para);
        if (nRet != 0 && nRet != -89997) __builtin_trap();
        break;
    }
    case 1: {
        const int nRet = CQsXilinxHardwareLaserAlgo::CheckAlgoParamFile(pszPath);
        if (nRet != 0 && nRet != -89997 && nRet != -89981) __builtin_trap();
        break;
    }
    case 2: {
        int nWidth = 0;
        int nHeight = 0;
        QsDebugUtils::OtherParam other;
        QsDebugUtils::LoadOtherParam(pszPath, nWidth, nHeight, other);
        break;
    }
    case 3: {
        float fValue = 0.0f;
        std::vector<SQsPanelCalibData> vecPanels;
        QsDebugUtils::LoadStaticPanelParam(pszPath, fValue, vecPanels);
        break;
    }
    case 4: {
        float arrCam[4];
        float arrRT[12];
        QsDebugUtils::LoadRGBCalibParam(pszPath, arrCam, arrRT);
        break;
    }
    case 5: {
        float fValue = 0.0f;
        float arrFirst[2];
        float arrSecond[2];
        unsigned int nWord = 0;
        QsDebugUtils::LoadRGBASyncParam(pszPath, fValue, arrFirst, arrSecond, nWord);
        break;
    }
    case 6: {
        double arrQ[16];
        QsMatrixUtils::LoadQMatrix(pszPath, arrQ);
        break;
    }
    case 7: {
        std::vector<unsigned char> vecMap;
        const int nBytes = CQsXilinxTessilDevice::_LoadMapData(pszPath, vecMap);
        if (nBytes > 0 && static_cast<size_t>(nBytes) > vecMap.size()) __builtin_trap();
        break;
    }
    default: {
        std::vector<unsigned char> vecMap;
        const int nBytes = CQsXilinxTessilDevice::_LoadSparseMapData(pszPath, vecMap);
        if (nBytes > 0 && static_cast<size_t>(nBytes) > vecMap.size()) __builtin_trap();
        break;
    }
    }
    return 0;
}
