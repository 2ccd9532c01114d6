#pragma once
// What the browser build's C++ library (emscripten's libc++ 14) lacks and the
// game uses: std::jthread with its stop token, and std::from_chars for
// doubles. Forced into every file of the browser build (cmake/web.cmake) and
// nowhere else.
//
// The browser build has no threads: a jthread there runs its function to the
// end in its constructor, so code that starts a helper and later joins it (the
// start's helper beside the scene's load) does the same work in order.
// A function that waits for its stop token would never return: nothing may
// start one in the browser (the renderer's decoders are none there).
#ifdef __cplusplus
#include <version>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace std {

class stop_token {
  public:
    stop_token() noexcept = default;
    bool stop_requested() const noexcept { return false; }
    bool stop_possible() const noexcept { return false; }
};

class jthread {
  public:
    jthread() noexcept = default;
    template <class F, class... A, class = enable_if_t<!is_same_v<remove_cvref_t<F>, jthread>>>
    explicit jthread(F&& f, A&&... args) {
        if constexpr (is_invocable_v<decay_t<F>, stop_token, decay_t<A>...>)
            std::invoke(std::forward<F>(f), stop_token(), std::forward<A>(args)...);
        else
            std::invoke(std::forward<F>(f), std::forward<A>(args)...);
    }
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&&) noexcept = default;
    bool joinable() const noexcept { return false; }
    void join() {}
    void detach() {}
    bool request_stop() noexcept { return false; }
    stop_token get_stop_token() const noexcept { return {}; }
};

// As the standard's: no leading blanks or '+', no hexadecimal prefix; a value
// out of range leaves value as it was.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    if (first == last || isspace(static_cast<unsigned char>(*first)) || *first == '+' ||
        (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) ||
        (last - first > 2 && first[0] == '-' && first[1] == '0' &&
         (first[2] == 'x' || first[2] == 'X')))
        return {first, errc::invalid_argument};
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (parsed == HUGE_VAL || parsed == -HUGE_VAL || parsed == 0))
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

} // namespace std

#endif
#endif
