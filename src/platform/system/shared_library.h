#pragma once
// Libraries opened at run time instead of linked, by the name their ABI is
// installed under. They stay open to the end of the process: threads and
// callbacks of theirs may outlive any one user.
//
// A library is loaded once into a table of its functions, kept in a static of
// its accessor: every caller after the first waits for that one loading and
// gets the same answer.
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

// A library's table of functions: filled when ok, else why not.
template <typename Functions> struct LoadedLibrary {
    Functions functions;
    bool ok = false;
    std::string why;
    const Functions* get() const { return ok ? &functions : nullptr; }
};

// Opens the library and fills its table with fill(functions, resolve, why),
// resolve(name, out) looking one function up; fill may also check what it
// found (a failing initialisation) and say why.
template <typename Functions, typename Fill>
LoadedLibrary<Functions> loadLibrary(const char* soname, Fill fill) {
    LoadedLibrary<Functions> loaded;
    void* handle = openSharedLibrary(soname, loaded.why);
    if (!handle) return loaded;
    const auto resolve = [&](const char* name, auto& out) {
        return resolveFunction(handle, soname, name, out, loaded.why);
    };
    loaded.ok = fill(loaded.functions, resolve, loaded.why);
    return loaded;
}

} // namespace dressup
