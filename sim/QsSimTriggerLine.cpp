/*
 * Keeps a 64-bit frame count at the start of a mapped file that several processes share. Until
 * Open succeeds, Publish does nothing and Count gives 0.
 */
#include "QsSimTriggerLine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t s_nMapBytes = 64;
}

CQsSimTriggerLine::~CQsSimTriggerLine()
{
    if (m_pMap != nullptr) ::munmap(m_pMap, s_nMapBytes);
}

bool CQsSimTriggerLine::Open(const std::string& strPath)
{
    const int fd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st = {};
    // Only a shorter file is extended, with zero bytes, so a new line starts at 0 and an existing
    // count survives.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_size < off_t(s_nMapBytes) && ::ftruncate(fd, off_t(s_nMapBytes)) != 0)) {
        ::close(fd);
        return false;
    }
    // The mapping stays valid after the descriptor is closed.
    void* p = ::mmap(nullptr, s_nMapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return false;
    static_assert(std::atomic<uint64_t>::is_always_lock_free, "the line is shared between processes");
    m_pMap = p;
    m_pCount = static_cast<std::atomic<uint64_t>*>(p);
    return true;
}

void CQsSimTriggerLine::Publish(uint64_t nFrames)
{
    if (m_pCount != nullptr) m_pCount->store(nFrames, std::memory_order_release);
}

uint64_t CQsSimTriggerLine::Count() const
{
    return m_pCount != nullptr ? m_pCount->load(std::memory_order_acquire) : 0;
}
