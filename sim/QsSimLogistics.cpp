/*
 * Plays a logistics sensor on top of a simulated one: Install writes the registers, fills the
 * table of logistics sub-commands and wraps the start and stop handlers. An accepted start with
 * word 22 launches one belt thread, which builds its frames once, patches a few words per line and
 * pushes lines, colour frames, code results and maps in belt order. Parameters are copied under
 * m_mutex when a belt starts, so a running belt never sees a later change. Start, stop and the
 * destructor all go through StopBelt, which keeps it to one belt at a time.
 */
#include "sim/QsSimLogistics.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimStreamSource.h"

namespace {

constexpr uint32_t s_nProjectType = 2;
constexpr size_t s_nColorTrailer = 128; ///< the colour trailer's byte in a colour frame; pixels at its offset after it

// Appends the value's raw bytes in host order. The argument's type decides the width on the wire,
// so callers spell it out: uint32_t{2} adds 4 bytes, 2.0 adds 8.
template <class T>
void Put(std::vector<unsigned char>& vec, const T& value)
{
    const size_t n = vec.size();
    vec.resize(n + sizeof(T));
    std::memcpy(vec.data() + n, &value, sizeof(T));
}

std::vector<unsigned char> Bytes(const void* p, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
}

/** The logistics table: (set, get, size). */
std::vector<SQsSimSpecialSetting> LogisticsTable()
{
    // Each row may end with its starting bytes: {9, 10, 4, ...} is set by 9, read by 10, holds 4
    // bytes and starts at 1. A 0 in the first or second place means the value has no such
    // sub-command. Row 22 is 152 bytes, the 19 doubles of KnownCalibResult.
    const double dLimit = 99999999999.0;
    const uint32_t nRunMode = 1;
    std::vector<SQsSimSpecialSetting> vec = {
        {1, 0, 0, {}},  {3, 0, 0, {}},   {0, 2, 4, {}},   {4, 5, 8, {}},   {6, 0, 8, {}},
        {7, 8, 8, {}},  {9, 10, 4, Bytes(&nRunMode, 4)},  {11, 0, 4, {}},  {12, 13, 8, Bytes(&dLimit, 8)},
        {14, 15, 8, Bytes(&dLimit, 8)}, {16, 17, 8, Bytes(&dLimit, 8)}, {18, 19, 8, Bytes(&dLimit, 8)},
        {20, 21, 8, {}}, {23, 24, 4, {}}, {25, 26, 4, {}}, {27, 28, 4, {}}, {29, 30, 4, {}},
        {33, 0, 128, {}}, {34, 35, 4, {}}, {0, 36, 4, {}}, {38, 39, 4, {}}, {40, 0, 144, {}},
        {41, 0, 4, {}},  {42, 43, 4, {}},  {0, 22, 152, CQsSimLogistics::KnownCalibResult()},
    };
    return vec;
}

} // namespace

std::vector<unsigned char> CQsSimLogistics::KnownCalibResult()
{
    // Head values 2.0 and 4.0, a matrix with a recognisable pattern, base plane height 850.0.
    std::vector<unsigned char> vec;
    // Byte offsets matter here: the two head values fill bytes 0 to 15, the matrix 16 to 143 and
    // the height 144 to 151. _ColorFootprint reads the matrix from byte 16.
    Put(vec, 2.0);
    Put(vec, 4.0);
    const double arrM[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    for (double d : arrM) Put(vec, d);
    Put(vec, 850.0);
    return vec;
}

// Builds a real frame and measures it, so the result follows the frame builder. It covers the
// laser line only, not the push 4 copy that segmentation adds.
uint32_t CQsSimLogistics::WireLineSize(const SQsSimLogisticsParam& param)
{
    return static_cast<uint32_t>(CQsSimDeviceProfile::BuildLaserFrame(0, 0, 0, param.nPoints).size() +
                                 QsXilinxEyeInnerUtils::s_nFrameOverhead);
}

CQsSimLogistics::~CQsSimLogistics()
{
    // The belt thread uses this object's members, and destroying a std::thread that is still
    // joinable ends the program, so the thread must be joined first.
    StopBelt();
}

void CQsSimLogistics::SetParam(const SQsSimLogisticsParam& param)
{
    // Shares the lock with the copy in _StartBelt, so a start gets either the old set or the new
    // one, never a mix.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_param = param;
}

void CQsSimLogistics::Install(CQsSimSensor& sim, const SQsSimLogisticsParam& param)
{
    SetParam(param);
    CQsSimRegisterMap& regs = sim.Registers();
    regs.WriteU32(CQsSimSpecialCommands::s_nProjectTypeRegister, s_nProjectType);
    // Defined only when absent, then written in either case, so the register reads 2 whatever it
    // held before.
    if (!regs.Has(0x100078)) regs.DefineU32(0x100078, 2);
    regs.WriteU32(0x100078, 2);
    // OR keeps the other capability bits. The bit is set here only; a later SetParam with
    // segmentation on changes the pushes but not this register.
    if (param.bSegmentation) regs.WriteU32(0x100034, regs.ReadU32(0x100034) | (1u << 7));

    m_special.SetTable(s_nProjectType, LogisticsTable());
    m_special.SetAction(s_nProjectType, 1, [this](CQsSimSensor&, uint32_t, const unsigned char*, uint32_t n,
                                                  std::vector<unsigned char>&) {
        if (n != 0) return CQsSimSensor::s_nErrBadLength;
        const uint32_t nOn = 1;
        // Sub-command 2 has no set side in the table, so its flag changes only through this action
        // and the one for 3.
        m_special.SetValue(s_nProjectType, 2, &nOn, 4);
        return 0;
    });
    m_special.SetAction(s_nProjectType, 3, [this](CQsSimSensor&, uint32_t, const unsigned char*, uint32_t n,
                                                  std::vector<unsigned char>&) {
        if (n != 0) return CQsSimSensor::s_nErrBadLength;
        const uint32_t nOff = 0;
        m_special.SetValue(s_nProjectType, 2, &nOff, 4);
        return 0;
    });
    m_special.SetAction(s_nProjectType, 41, [this](CQsSimSensor&, uint32_t, const unsigned char* p, uint32_t n,
                                                   std::vector<unsigned char>&) {
        if (n != 4) return CQsSimSensor::s_nErrBadLength;
        uint32_t nValue = 0;
        std::memcpy(&nValue, p, 4);
        m_special.SetValue(s_nProjectType, 41, &nValue, 4);
        // Only the value 1 selects float points. The flag is read when a belt starts, so a running
        // belt keeps its format.
        m_bFloat = nValue == 1;
        return 0;
    });
    m_special.Install(sim);

    // Stream start and stop: the profile's handlers keep the stream register; the belt runs on {u32 22}.
    PQsSimCommandHandler fnStart = sim.GetCommandHandler(5);
    PQsSimCommandHandler fnStop = sim.GetCommandHandler(6);
    sim.SetCommandHandler(5, [this, fnStart](CQsSimSensor& s, const SQsSimRequest& request,
                                             std::vector<unsigned char>& vecReply) {
        // The earlier handler goes first and the belt starts only if it returned 0; with no
        // earlier handler the request counts as accepted. The project type is read again here
        // because a client may have changed it since Install.
        const int nRet = fnStart ? fnStart(s, request, vecReply) : 0;
        if (nRet == 0 && request.vecPayload.size() == 4 && request.Word(0) == 22 &&
            s.Registers().ReadU32(CQsSimSpecialCommands::s_nProjectTypeRegister) == s_nProjectType) {
            _StartBelt(s);
        }
        return nRet;
    });
    sim.SetCommandHandler(6, [this, fnStop](CQsSimSensor& s, const SQsSimRequest& request,
                                            std::vector<unsigned char>& vecReply) {
        // Stopping comes before the earlier handler, so the belt has pushed its last byte by the
        // time that handler runs.
        StopBelt();
        return fnStop ? fnStop(s, request, vecReply) : 0;
    });
}

// Raises the flag and waits for the thread to leave _RunBelt. A thread cannot join itself, hence
// the id check. After the join the thread is no longer joinable, so a repeated call does nothing
// more.
void CQsSimLogistics::StopBelt()
{
    m_bStop = true;
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CQsSimLogistics::_StartBelt(CQsSimSensor& sim)
{
    // The old belt must be joined before m_bStop is cleared, or it could miss the stop and run on;
    // assigning to a joinable std::thread would also end the program.
    StopBelt();
    m_bStop = false;
    m_bDone = false;
    SQsSimLogisticsParam param;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        param = m_param;
    }
    // Only this counter marks a new belt. The line and parcel counters are not reset and add up
    // over all starts.
    m_nStarts.fetch_add(1);
    // The parameters travel by value, but the sensor goes as a pointer and must outlive the belt.
    m_thread = std::thread(&CQsSimLogistics::_RunBelt, this, &sim, param, m_bFloat.load());
}

// Given points win; otherwise they are spread evenly inside the parcel. With length 200, height
// 100 and 4 points, x is -40, -80, -120, -160, y is 0, 10, 20, 30 and z is 100. Dividing by the
// count plus one keeps them off both ends.
std::vector<std::array<double, 3>> CQsSimLogistics::TopPoints(const SQsSimLogisticsParam& param)
{
    std::vector<std::array<double, 3>> vecTop = param.vecTopPoints;
    if (vecTop.empty()) {
        for (uint32_t j = 0; j < param.nTopPoints; ++j) {
            vecTop.push_back({-static_cast<double>(param.fLength) * (j + 1) / (param.nTopPoints + 1), 10.0 * j,
                              static_cast<double>(param.fHeight)});
        }
    }
    return vecTop;
}

std::string CQsSimLogistics::LongCodeText(uint32_t nParcel)
{
    std::string str = QsSimParcelCodes::ParcelTexts(nParcel)[0];
    for (size_t i = 0; str.size() < 300; ++i) str.push_back(static_cast<char>('a' + i % 26));
    return str;
}

std::vector<SQsSimCodeMarker> CQsSimLogistics::ParcelMarkers(uint32_t nParcel, const SQsSimLogisticsParam& param)
{
    const std::array<std::string, 2> arrTexts = QsSimParcelCodes::ParcelTexts(nParcel);
    std::vector<SQsSimCodeMarker> vec(2);
    for (size_t i = 0; i < 2; ++i) vec[i].strText = arrTexts[i];
    // Parcels count from 1, so a parameter of 0 matches none of them. Index 0 is the "-A" marker,
    // index 1 the "-B" marker.
    if (nParcel == param.nLongCodeOf) vec[0].strText = LongCodeText(nParcel);
    if (nParcel == param.nEmptyCodeOf) vec[1].strText.clear();
    vec[0].bDamaged = nParcel == param.nDamagedCodeOf;
    if (param.bSecondKindB) vec[1].nKind = 2;
    return vec;
}

bool CQsSimLogistics::_ColorFootprint(CQsSimSensor& sim, const SQsSimLogisticsParam& param,
                                      std::array<int, 4>& rect) const
{
    std::vector<unsigned char> vecQ;
    std::vector<unsigned char> vecTuTv;
    std::vector<unsigned char> vecCalib;
    // The sizes are the least the copies below need: 16 doubles, 2 floats, and 16 head bytes plus
    // 16 doubles. A false result makes the belt send its colour frames without codes.
    if (!sim.Registers().Read(0x300000, vecQ) || vecQ.size() < 128 || !sim.Registers().Read(0x4000AC, vecTuTv) ||
        vecTuTv.size() < 8 || !m_special.GetValue(s_nProjectType, 22, vecCalib) || vecCalib.size() < 144) {
        return false;
    }
    double arrQ[16];
    std::memcpy(arrQ, vecQ.data(), sizeof(arrQ));
    float arrTuTv[2];
    std::memcpy(arrTuTv, vecTuTv.data(), sizeof(arrTuTv));
    double arrM[16];
    std::memcpy(arrM, vecCalib.data() + 16, sizeof(arrM));
    // Q[11] divides both offsets below, so a zero there counts as no calibration.
    if (arrQ[11] == 0.0) return false;
    return QsSimParcelCodes::Footprint(TopPoints(param), arrM, arrQ, arrTuTv[0] / arrQ[11], arrTuTv[1] / arrQ[11],
                                       rect);
}

// Lays out 224 bytes plus 16 per top point, so 288 with four points. The leading type word is part
// of the vector; the belt skips it, since PushTyped takes the type as its own argument.
std::vector<unsigned char> CQsSimLogistics::BuildCodeResult(uint32_t nParcel, const SQsSimLogisticsParam& param,
                                                            bool bFloat)
{
    std::vector<unsigned char> vec;
    Put(vec, uint32_t{2});
    Put(vec, nParcel);
    Put(vec, uint32_t{1});
    Put(vec, param.fLength);
    Put(vec, param.fWidth);
    Put(vec, param.fHeight);
    Put(vec, param.fLength * param.fWidth * param.fHeight);
    // The box: x from -length (the parcel's first line) to 0 (its closing line).
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. At the default
        // size corner 5 is (0, -75, 100).
        Put(vec, (i & 1) != 0 ? 0.0 : -static_cast<double>(param.fLength));
        Put(vec, (i & 2) != 0 ? static_cast<double>(param.fWidth) / 2.0 : -static_cast<double>(param.fWidth) / 2.0);
        Put(vec, (i & 4) != 0 ? static_cast<double>(param.fHeight) : 0.0);
    }
    const std::vector<std::array<double, 3>> vecTop = TopPoints(param);
    Put(vec, static_cast<uint32_t>(vecTop.size()));
    for (const auto& p : vecTop) {
        for (double d : p) {
            if (bFloat)
                Put(vec, static_cast<float>(d));
            else
                Put(vec, static_cast<int32_t>(std::lround(d)));
        }
        // A fourth word pads each point to 16 bytes.
        Put(vec, uint32_t{0});
    }
    return vec;
}

void CQsSimLogistics::_RunBelt(CQsSimSensor* pSim, SQsSimLogisticsParam param, bool bFloat)
{
    // Whole microseconds: 1000 lines per second give 1000, 3000 give 333. At rate 0 the 100 only
    // spaces the time stamps; nothing waits for it.
    const uint32_t nPeriodUs = param.nLineRate != 0 ? 1000000u / param.nLineRate : 100u;
    // Divides the line number below, so parcel and gap lines must not both be 0.
    const uint32_t nCycle = param.nParcelLines + param.nGapLines;
    const size_t nS = CQsSimDeviceProfile::s_nSubHeaderPos;
    const size_t nPayloadAt = QsXilinxEyeInnerUtils::s_nPayloadOffset;
    // The frames are built once; each line patches its frame, encoder and time words.
    const std::vector<unsigned char> vecLine = CQsSimDeviceProfile::BuildLaserFrame(0, 0, 0, param.nPoints);
    std::vector<unsigned char> vecWire = QsPushFrame(QsXilinxEyeInnerUtils::QS_EYE_CMD_LASER_BLOCK, vecLine);
    // The same line as logistics laser data (push 4): the type word in front of the offset words, the
    // sub-header at the same byte of the block, points as i32 in 1/1024.
    std::vector<unsigned char> vecData(vecLine);
    std::memmove(vecData.data() + 4, vecLine.data(), 12);
    const uint32_t nType = 4;
    std::memcpy(vecData.data(), &nType, 4);
    uint32_t nOffset = 0;
    std::memcpy(&nOffset, vecLine.data() + 8, 4);
    for (uint16_t i = 0; i < param.nPoints; ++i) {
        unsigned char* r = vecData.data() + nS + nOffset + size_t(i) * 16u;
        // Point 3 becomes 3072, 0, 105472, which is 3, 0, 103 in 1/1024 units. The record's last 4
        // bytes stay as the laser frame had them.
        const int32_t arrV[3] = {i * 1024, 0, (100 + i) * 1024};
        std::memcpy(r, arrV, 12);
    }
    std::vector<unsigned char> vecDataWire = QsPushFrame(QsXilinxEyeInnerUtils::QS_EYE_CMD_TYPED_PUSH, vecData);
    std::vector<unsigned char> vecMap(1028, 0);
    std::vector<unsigned char> vecBatch;
    uint32_t nBatched = 0;
    constexpr uint32_t s_nBatchLines = 8;
    std::deque<std::pair<uint64_t, uint32_t>> dequeLate; // code results due: (line, parcel)
    std::array<int, 4> arrFootprint = {0, 0, 0, 0};
    // Worked out once per belt, so calibration written during a run shows from the next start.
    const bool bCodes = param.nCodeModule != 0 && _ColorFootprint(*pSim, param, arrFootprint);
    const auto tStart = std::chrono::steady_clock::now();
    for (uint64_t n = 0; !m_bStop.load(); ++n) {
        const uint32_t nParcel = static_cast<uint32_t>(n / nCycle) + 1;
        if (param.nParcels != 0 && nParcel > param.nParcels) break;
        const uint32_t nInCycle = static_cast<uint32_t>(n % nCycle);
        const bool bInParcel = nInCycle < param.nParcelLines;
        const bool bClosing = nInCycle + 1 == param.nParcelLines;
        const uint32_t nFrameWord = ((bInParcel ? nParcel : 0u) << 16) | static_cast<uint32_t>(n & 0xFFFFu);
        const uint32_t nEncoderWord = static_cast<uint32_t>(n & 0xFFFFu) | (bClosing ? 0x10000u : 0u) |
                                      (bInParcel ? 0x1000000u : 0u);
        // Computed in 64 bits, then cut to 32, so the stamp wraps as a counter would.
        const uint32_t nTime = static_cast<uint32_t>(n * nPeriodUs * 200u); // ticks of 5 ns
        // The laser line keeps only the closing bit and the 16-bit count; the in-parcel bit 24
        // goes out in push 4 alone.
        const uint32_t nLineEncoder = nEncoderWord & 0x1FFFFu;
        std::memcpy(vecWire.data() + nPayloadAt + nS, &nFrameWord, 4);
        std::memcpy(vecWire.data() + nPayloadAt + nS + 8, &nLineEncoder, 4);
        std::memcpy(vecWire.data() + nPayloadAt + nS + 12, &nTime, 4);
        if (bClosing && param.nColorWidth != 0 && param.nColorHeight != 0) {
            // The colour camera's frame of the parcel, just before its closing line.
            if (!vecBatch.empty()) {
                pSim->PushRawBytes(vecBatch.data(), static_cast<uint32_t>(vecBatch.size()));
                vecBatch.clear();
                nBatched = 0;
            }
            std::vector<unsigned char> vecColor = CQsSimDeviceProfile::BuildColorData(
                nParcel, nTime, param.nColorWidth, param.nColorHeight);
            if (bCodes) {
                uint32_t nPixelOffset = 0;
                std::memcpy(&nPixelOffset, vecColor.data(), 4);
                QsSimParcelCodes::PaintParcel(vecColor.data() + s_nColorTrailer + nPixelOffset,
                                              param.nColorWidth, param.nColorHeight, arrFootprint[0],
                                              arrFootprint[1], arrFootprint[2], arrFootprint[3],
                                              ParcelMarkers(nParcel, param), param.nCodeModule);
            }
            pSim->PushTyped(10, vecColor.data(), static_cast<uint32_t>(vecColor.size()));
        }
        vecBatch.insert(vecBatch.end(), vecWire.begin(), vecWire.end());
        if (param.bSegmentation) {
            std::memcpy(vecDataWire.data() + nPayloadAt + nS, &nFrameWord, 4);
            std::memcpy(vecDataWire.data() + nPayloadAt + nS + 8, &nEncoderWord, 4);
            std::memcpy(vecDataWire.data() + nPayloadAt + nS + 12, &nTime, 4);
            vecBatch.insert(vecBatch.end(), vecDataWire.begin(), vecDataWire.end());
        }
        m_nLines.fetch_add(1);
        // Unlimited rate: eight lines per write, as a sensor fills its link; a closing line goes out at once.
        if (param.nLineRate != 0 || bClosing || ++nBatched == s_nBatchLines) {
            pSim->PushRawBytes(vecBatch.data(), static_cast<uint32_t>(vecBatch.size()));
            vecBatch.clear();
            nBatched = 0;
        }
        if (bClosing && nParcel != param.nSkipResultOf) dequeLate.push_back({n + param.nResultDelayLines, nParcel});
        while (!dequeLate.empty() && dequeLate.front().first <= n) {
            if (!vecBatch.empty()) {
                pSim->PushRawBytes(vecBatch.data(), static_cast<uint32_t>(vecBatch.size()));
                vecBatch.clear();
                nBatched = 0;
            }
            const std::vector<unsigned char> vecResult = BuildCodeResult(dequeLate.front().second, param, bFloat);
            pSim->PushTyped(2, vecResult.data() + 4, static_cast<uint32_t>(vecResult.size() - 4));
            dequeLate.pop_front();
        }
        if (bClosing) {
            if (param.bSegmentation) {
                const uint16_t nPart = static_cast<uint16_t>(nParcel);
                std::memcpy(vecMap.data() + 4, &nPart, 2);
                pSim->PushTyped(3, vecMap.data() + 4, static_cast<uint32_t>(vecMap.size() - 4));
            }
            m_nParcels.fetch_add(1);
        }
        if (param.nLineRate != 0) {
            // Due times count from the belt's start, so one late line does not delay all that
            // follow. Sleeping in slices of at most 5 ms lets a stop take effect soon.
            const auto tDue = tStart + std::chrono::microseconds((n + 1) * nPeriodUs);
            while (!m_bStop.load() && std::chrono::steady_clock::now() < tDue) {
                std::this_thread::sleep_until(std::min(tDue, std::chrono::steady_clock::now() +
                                                                 std::chrono::milliseconds(5)));
            }
        }
    }
    if (!vecBatch.empty()) pSim->PushRawBytes(vecBatch.data(), static_cast<uint32_t>(vecBatch.size()));
    // Results still waiting when the parcels run out are sent without further lines; after a stop
    // they are dropped.
    for (; !dequeLate.empty() && !m_bStop.load(); dequeLate.pop_front()) {
        const std::vector<unsigned char> vecResult = BuildCodeResult(dequeLate.front().second, param, bFloat);
        pSim->PushTyped(2, vecResult.data() + 4, static_cast<uint32_t>(vecResult.size() - 4));
    }
    m_bDone = true;
}
