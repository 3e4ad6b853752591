// GIFT, the plain-text format of learning platforms: one question per block
// of lines, blocks apart by a blank line, the answers in braces:
//
//     $CATEGORY: $course$/top/安全行车常识
//     ::title::[html]题目{=正确的选项 ~错误的选项 ~错误的选项}
//     陈述。{TRUE}
//
// Read: multiple choice with one right option (also with the blank inside
// the text, "…{=a ~b}…"), true/false, categories, text in HTML or plain; the
// other kinds (essay, short answer, numerical, matching, several right
// options) are listed as questions the bank cannot hold. GIFT carries no
// pictures.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "interchange/reader.h"

namespace interchange {

std::unique_ptr<QuestionReader> openGiftReader(const QString& path);

// `text` with GIFT's special characters (~ = # { } : \) escaped and line
// breaks as "\n".
std::string giftEscaped(std::string_view text);

}  // namespace interchange
