// Small fixtures shared by the store's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/record_store.h"
#include "store/tables.h"

namespace store::testing {

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "storetest-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Names each instance of a parameterised test after its case's `name`.
struct ByName {
    template <typename Info>
    std::string operator()(const Info& instance) const {
        return instance.param.name;
    }
};

// One bank question: 编号, 内容, 答案, 正确答案, 图片, 题型, 程度, 类号.
inline std::vector<Value> question(int serial, const std::string& text, int category,
                                   int type = tables::kChoice, Bytes picture = {}) {
    return {serial, text, "", "A", std::move(picture), type, 0, category};
}

// A record of the users' table: 准考证, 密码, 身份, 标志.
inline constexpr std::string_view kAdminPassword = "kzqvx";
inline std::vector<Value> user(const std::string& name, std::string_view password,
                               const std::string& role = "1") {
    return {name, std::string(password), role, "有效"};
}
inline std::vector<Value> admin() {
    return user("admin", kAdminPassword, "2");
}

// Creates table `name` with the bank layout holding `count` questions whose
// 内容 is "q<n>" and whose 类号 cycles through 1..categories.
inline void makeBank(RecordStore& store, const std::string& name, int count, int categories = 3) {
    ASSERT_TRUE(store.createTable(name, tables::bankLayout()));
    ASSERT_TRUE(store.openTable(name));
    Transaction transaction(store);
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(
            store.appendRecord(question(i, "q" + std::to_string(i), (i - 1) % categories + 1)));
    ASSERT_TRUE(transaction.commit());
    store.closeTable(name);
}

// 内容 of every record of the current table, in stored order.
inline std::vector<std::string> texts(RecordStore& store) {
    std::vector<std::string> result;
    for (store.goFirst(); !store.atEnd(); store.skip())
        result.push_back(store.readText("内容"));
    return result;
}

}  // namespace store::testing
