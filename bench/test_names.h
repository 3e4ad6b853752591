// The benchmarks' tests name their table rows as sentences; a test's name
// may hold only letters, digits and underscores.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace bench::test {

// Any row type with a `sentence`.
template <typename Row>
std::string sentenceName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = info.param.sentence; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

}  // namespace bench::test
