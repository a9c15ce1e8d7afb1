/*
 * Tells why a root could not be listed: the system's reason when it cannot be opened as a folder,
 * else a general reason.
 */
#include "scan/root_problem.h"

#include "base/system_error.h"
#include "base/text.h"
#include "scan/long_path_posix.h"
#include "scan/scanner.h"
#include "scan/volumes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace scan {

std::u16string unreachableReason(const std::u16string& path) {
    const std::string bytes = base::fileNameToBytes(longPathOf(path));
    const int folder = openLongPath(bytes, O_RDONLY | O_DIRECTORY);
    if (folder < 0) {
        return base::reasonOfSystemError(static_cast<unsigned long>(errno));
    }
    ::close(folder);
    // The folder opened, so only the reading of its listing failed.
    return u"it cannot be read";
}

}  // namespace scan
