#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel::test {

// The stand-in engine library (fakelibvlc.cpp), which writes every call made
// to it down. It stays loaded for the whole process, so its call log
// survives each binding's dlclose.
class StandInEngine {
public:
    using Calls = std::vector<std::string>;

    StandInEngine() : m_library(::dlopen(TAVREL_FAKE_LIBVLC, RTLD_NOW | RTLD_LOCAL)) {
        if (m_library == nullptr) {
            ADD_FAILURE() << ::dlerror();
            return;
        }
        m_calls = reinterpret_cast<Calls* (*)()>(::dlsym(m_library, "fake_libvlc_calls"))();
        m_reset = reinterpret_cast<void (*)(const char*)>(::dlsym(m_library, "fake_libvlc_reset"));
    }

    // Starts afresh; failAt names an entry point that fails from now on.
    void Reset(const char* failAt = "") { m_reset(failAt); }
    // The calls since the last Take.
    Calls Take() {
        Calls calls;
        calls.swap(*m_calls);
        return calls;
    }

private:
    void* m_library;
    Calls* m_calls = nullptr;
    void (*m_reset)(const char*) = nullptr;
};

inline StandInEngine& Engine() {
    static StandInEngine engine;
    return engine;
}

}  // namespace tavrel::test
