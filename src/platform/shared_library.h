#pragma once
// Libraries opened at run time instead of linked, by the name their ABI is
// installed under. They stay open to the end of the process: threads and
// callbacks of theirs may outlive any one user.
#include <dlfcn.h>

#include <string>

namespace dressup {

// The opened library, or null with why it could not be opened.
void* openSharedLibrary(const char* soname, std::string& why);

// Looks a function up in an opened library; false with why when it lacks it.
template <typename F>
bool resolveFunction(void* library, const char* soname, const char* name, F& out,
                     std::string& why) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out) why = std::string(soname) + " has no " + name;
    return out != nullptr;
}

} // namespace dressup
