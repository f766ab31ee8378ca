// Build-time check that every function sdl12-compat calls through a
// pointer has the type SDL2 gives it, as far as a call can tell: each
// entry of sdl12-compat's SDL20_syms.h against SDL2's own prototype.
// sdl12-compat writes some types its own way (char * for const char *,
// int for SDL_bool, void * for FILE *): the same in every ABI, so each
// type is reduced to what a call passes (pointer, integer of its size,
// float, double, or the struct itself) before comparing. What is left is
// a real disagreement, such as a void result for an int one, which
// WebAssembly traps on ("function signature mismatch").
// Compiled, never linked: the superbuild builds it as part of
// sdl12-compat, in the static build with the rename header (SDL_X is then
// SDL2_X, the function the static table points at).
#include <type_traits>

// SDL's printf-style functions carry format attributes, which a template
// argument drops with a warning per function.
#pragma GCC diagnostic ignored "-Wignored-attributes"

#include "SDL.h"
#include "SDL_syswm.h"

// On Windows SDL_syswm.h brings in windows.h, whose macros turn these
// names into their CreateMutexA-style forms; SDL20_syms.h means SDL's.
#undef CreateMutex
#undef CreateSemaphore

namespace {

template <class T, class = void> struct Passed {
    using type = T;
};
template <class T> struct Passed<T, std::enable_if_t<std::is_pointer<T>::value>> {
    using type = void*;
};
template <class T> struct Passed<T, std::enable_if_t<std::is_integral<T>::value || std::is_enum<T>::value>> {
    // Integers narrower than int travel as int.
    using type = std::conditional_t<(sizeof(T) <= sizeof(int)), int, long long>;
};

template <class F> struct Call;
template <class R, class... A> struct Call<R(A...)> {
    using type = typename Passed<R>::type(typename Passed<A>::type...);
};
template <class R, class... A> struct Call<R(A..., ...)> {
    using type = typename Passed<R>::type(typename Passed<A>::type..., ...);
};

template <class F, class G>
constexpr bool same_call = std::is_same<typename Call<F>::type, typename Call<G>::type>::value;

// The reduction itself, on cases it must tell apart and cases it must not.
static_assert(same_call<const char*(void), char*(void)>, "qualifiers");
static_assert(same_call<void(SDL_bool), void(int)>, "enum as int");
static_assert(!same_call<void(SDL_atomic_t*, int), int(SDL_atomic_t*, int)>, "void vs int");
static_assert(!same_call<void(float), void(int)>, "float vs int");
static_assert(!same_call<void(Sint64), void(int)>, "64-bit vs 32-bit");
static_assert(!same_call<void(SDL_JoystickGUID), void(void*)>, "struct by value");
static_assert(!same_call<int(const char*, ...), int(const char*)>, "varargs");

#define SDL20_SYM(rc, fn, params, args, ret)                                                                 \
    static_assert(same_call<std::remove_pointer_t<decltype(&SDL_##fn)>, rc params>,                          \
                  "SDL20_syms.h disagrees with SDL2 about SDL_" #fn);
#include "SDL20_syms.h"

}  // namespace
