// Two values for every setting a profile record holds: A, which a test saves,
// and B, which it sets afterwards so that a restore has something to undo.
// Both differ from the simulated sensor's defaults and from each other.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

using QsBytes = std::vector<unsigned char>;

/** The bytes of the values in order, each in its own size (host order, little-endian). */
inline void QsAppend(QsBytes&) {}
template <class T, class... TRest> void QsAppend(QsBytes& vec, T tValue, TRest... rest)
{
    const size_t nAt = vec.size();
    vec.resize(nAt + sizeof(T));
    std::memcpy(vec.data() + nAt, &tValue, sizeof(T));
    QsAppend(vec, rest...);
}
template <class... T> QsBytes QsValue(T... values)
{
    QsBytes vec;
    QsAppend(vec, values...);
    return vec;
}

/**
 * Tag -> (A, B). The line-algorithm registers (38 to 71) are not listed:
 * QsAlgoValues derives theirs from the current value. The strobe time ratio
 * (86) is what the sensor computes from exposure and frame rate, whatever is set.
 */
inline std::map<uint32_t, std::pair<QsBytes, QsBytes>> QsProfileValueTable()
{
    using U8 = uint8_t;
    using U16 = uint16_t;
    using I32 = int32_t;
    using U32 = uint32_t;
    std::map<uint32_t, std::pair<QsBytes, QsBytes>> map;
    auto Row = [&map](uint32_t nTag, QsBytes a, QsBytes b) { map[nTag] = {std::move(a), std::move(b)}; };
    // swing motor
    // On in A: the sensor takes the anti-reflection type (93) only with its swing motor enabled.
    Row(13, QsValue<U8>(1), QsValue<U8>(0));
    Row(14, QsValue<I32>(55), QsValue<I32>(30));
    Row(15, QsValue<I32, I32>(12, 48), QsValue<I32, I32>(15, 45));
    Row(16, QsValue<I32>(2), QsValue<I32>(0));
    Row(17, QsValue<U8>(1), QsValue<U8>(0));
    Row(18, QsValue<I32>(155), QsValue<I32>(205));
    Row(19, QsValue<double, double>(500.0, 1000.0), QsValue<double, double>(600.0, 900.0));
    Row(20, QsValue<I32>(30), QsValue<I32>(35));
    Row(21, QsValue<I32>(1), QsValue<I32>(0));
    Row(80, QsValue<U32>(70), QsValue<U32>(20));
    // acquisition and trigger
    Row(1, QsValue<U8>(2), QsValue<U8>(1));
    // The calibration ROI cannot be switched on without a calibrated sensor: its switch stays off.
    Row(2, QsValue<U8>(0), QsValue<U8>(0));
    Row(3, QsValue<I32, I32, I32, I32, I32, I32, I32, I32>(0, 256, 16, 400, 0, 256, 16, 400),
        QsValue<I32, I32, I32, I32, I32, I32, I32, I32>(0, 256, 32, 480, 0, 256, 32, 480));
    for (QsBytes* p : {&map[3].first, &map[3].second}) p->insert(p->end(), p->begin(), p->end());
    Row(4, QsValue<U32>(1500), QsValue<U32>(2000));
    Row(5, QsValue<U16>(80), QsValue<U16>(50));
    Row(6, QsValue<U16>(3), QsValue<U16>(2));
    Row(7, QsValue<U16>(4), QsValue<U16>(2));
    Row(8, QsValue<U32>(1), QsValue<U32>(2));
    Row(9, QsValue<U8>(1), QsValue<U8>(0));
    Row(10, QsValue<U8>(1), QsValue<U8>(0));
    Row(11, QsValue<U8>(1), QsValue<U8>(0));
    // colour camera
    Row(23, QsValue<U8>(1), QsValue<U8>(0));
    Row(24, QsValue<I32, I32, I32, I32>(0, 64, 8, 40), QsValue<I32, I32, I32, I32>(0, 64, 0, 24));
    Row(25, QsValue<U8>(1), QsValue<U8>(0));
    Row(26, QsValue<float>(1.5f), QsValue<float>(2.0f));
    Row(27, QsValue<float>(1.25f), QsValue<float>(0.5f));
    Row(28, QsValue<float>(0.75f), QsValue<float>(1.75f));
    Row(29, QsValue<U32>(25), QsValue<U32>(20));
    Row(30, QsValue<U32>(6000), QsValue<U32>(7000));
    Row(31, QsValue<U32>(3), QsValue<U32>(2));
    Row(32, QsValue<U32>(1), QsValue<U32>(2));
    Row(33, QsValue<U8>(1), QsValue<U8>(0));
    Row(34, QsValue<float>(0.75f), QsValue<float>(0.25f));
    Row(35, QsValue<U8>(1), QsValue<U8>(0));
    Row(36, QsValue<float>(12.5f), QsValue<float>(3.25f));
    Row(81, QsValue<float, float, float, float, float, U32>(1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 7),
        QsValue<float, float, float, float, float, U32>(0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3));
    // line algorithm
    Row(37, QsValue<U8>(0), QsValue<U8>(1));
    Row(82, QsValue<U32>(21), QsValue<U32>(22));
    // laser tool
    Row(72, QsValue<I32>(3), QsValue<I32>(2));
    Row(73, QsValue<I32, double>(1, 25.5), QsValue<I32, double>(0, 10.0));
    Row(74, QsValue<double>(12.5), QsValue<double>(7.0));
    Row(75, QsValue<U32>(2048), QsValue<U32>(1000));
    Row(76, QsValue<double>(0.05), QsValue<double>(0.1));
    Row(77, QsValue<double, double, double, double, U32, double, double>(-10.0, 10.0, 50.0, 300.0, 3, -20.0, 20.0),
        QsValue<double, double, double, double, U32, double, double>(-5.0, 5.0, 60.0, 200.0, 1, -8.0, 8.0));
    Row(78, QsValue<U32>(2), QsValue<U32>(3));
    Row(79, QsValue<U8>(1), QsValue<U8>(0));
    // strobe laser, PWM, external light, anti-reflection
    Row(87, QsValue<U8>(1), QsValue<U8>(0));
    Row(83, QsValue<U8>(1), QsValue<U8>(0));
    Row(84, QsValue<U32>(500), QsValue<U32>(300));
    Row(85, QsValue<I32>(-20), QsValue<I32>(15));
    Row(86, QsValue<float>(12.5f), QsValue<float>(8.0f));
    Row(88, QsValue<U32>(1000), QsValue<U32>(2000));
    Row(89, QsValue<U32>(40), QsValue<U32>(60));
    Row(90, QsValue<U8>(1), QsValue<U8>(0));
    Row(91, QsValue<U8>(1), QsValue<U8>(0));
    Row(92, QsValue<U32>(250), QsValue<U32>(100));
    Row(93, QsValue<I32>(2), QsValue<I32>(0));
    return map;
}

/** A and B of a line-algorithm register from its current value: a switch (0 or 1) flips, a count grows by 1 and 2. */
inline std::pair<QsBytes, QsBytes> QsAlgoValues(const QsBytes& vecCurrent)
{
    uint32_t nValue = 0;
    std::memcpy(&nValue, vecCurrent.data(), 4);
    if (nValue <= 1) return {QsValue<uint32_t>(1 - nValue), QsValue<uint32_t>(nValue)};
    return {QsValue<uint32_t>(nValue + 1), QsValue<uint32_t>(nValue + 2)};
}
