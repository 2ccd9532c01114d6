/*
 * Opens a library with lazy binding and its symbols kept local, turning a failure into a readable
 * reason.
 */
#include "platform/system/shared_library.h"

namespace dressup {

void* openSharedLibrary(const char* soname, std::string& why) {
    void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : std::string("cannot open ") + soname;
    }
    return library;
}

} // namespace dressup
