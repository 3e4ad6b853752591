/*
 * Makes a wrapped Env fail at chosen named points, and counts every point reached before any hook
 * is asked.
 */
#include "store/fault_env.h"

namespace store {

void FaultEnv::failAt(std::string_view point) {
    setHook(
        [failing = std::string(point)](std::string_view reached) { return reached != failing; });
}

Status FaultEnv::reach(std::string_view point) {
    ++m_reached;
    if (m_hook && !m_hook(point))
        return Status::ioError("made to fail at " + std::string(point));
    return target().reach(point);
}

}  // namespace store
