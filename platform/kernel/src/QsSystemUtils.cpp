/*
 * Answers two questions about the host, whether the process runs with root rights and whether a
 * network interface carries frames above the standard Ethernet size, and reports a failed lookup
 * as false.
 */
#include "QsSystemUtils.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace QsSystemUtils {

bool HasAdministratorToken()
{
    return ::geteuid() == 0;
}

bool IsOpenJumboFrame(uint32_t nInterfaceIndex)
{
    char szName[IF_NAMESIZE] = {};
    if (nInterfaceIndex == 0 || ::if_indextoname(nInterfaceIndex, szName) == nullptr) return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct ifreq req;
    std::memset(&req, 0, sizeof(req));
    std::memcpy(req.ifr_name, szName, sizeof(szName) < sizeof(req.ifr_name) ? sizeof(szName) : sizeof(req.ifr_name));
    const bool bRead = ::ioctl(fd, SIOCGIFMTU, &req) == 0;
    ::close(fd);
    // An MTU of 1500 gives false, 9000 gives true.
    return bRead && req.ifr_mtu > 1500;
}

} // namespace QsSystemUtils
