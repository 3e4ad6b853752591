// Aiken, the plain-text format of choice questions that learning platforms
// read and write:
//
//     题目一行
//     A. 选项
//     B) 选项
//     ANSWER: B
//
// It has no true/false questions, categories or pictures. A question whose
// two options are a true/false pair (正确/错误, 对/错, √/×, True/False) is read
// as a true/false statement, so that such questions keep the client's √ and
// × buttons.
#pragma once

#include <QString>
#include <memory>

#include "interchange/reader.h"

namespace interchange {

std::unique_ptr<QuestionReader> openAikenReader(const QString& path);

}  // namespace interchange
