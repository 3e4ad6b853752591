// An Env for tests that stop or break a store half-way through a write.
//
// It passes everything to another Env (the real one unless told otherwise)
// and, at each named point (store/fault_points.h), asks its hook: true lets
// the step go on, false makes it fail as a full disk or an I/O error would.
// The hook may also stop or kill the process there. Only stores made with
// this Env are affected; without a hook it changes nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "store/env.h"

namespace store {

class FaultEnv : public EnvWrapper {
public:
    // Answers true to let the step at `point` go on, false to make it fail.
    using Hook = std::function<bool(std::string_view point)>;

    explicit FaultEnv(Env& target = Env::standard()) : EnvWrapper(target) {}

    // Replaces the hook; an empty one lets every step go on.
    void setHook(Hook hook) { m_hook = std::move(hook); }
    // Every step at `point` fails, the others go on.
    void failAt(std::string_view point);
    // Points reached since this Env was made, hook or not.
    int pointsReached() const { return m_reached; }

    Status reach(std::string_view point) override;

private:
    Hook m_hook;
    int m_reached = 0;
};

}  // namespace store
