#include "store/store_context.h"

#include "store/embedded/sealed_file.h"

namespace store::detail {

StoreContext::StoreContext(Resolver resolver, Env& env, Layouts layouts)
    : m_resolver(std::move(resolver)), m_env(env), m_vfs(env), m_layouts(std::move(layouts)) {}

StoreContext::~StoreContext() = default;

std::shared_ptr<const SealKey> StoreContext::keyFor(std::string_view password,
                                                    const SealParams& params) {
    for (const auto& cached : m_keys)
        if (cached.password == password && cached.key->params == params)
            return cached.key;
    auto derived = deriveSealKey(password, params);
    if (!derived)
        return nullptr;
    auto key = std::make_shared<const SealKey>(std::move(*derived));
    m_keys.push_back({std::string(password), key});
    return key;
}

}  // namespace store::detail
