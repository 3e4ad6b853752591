// Synthetic question banks for benchmarks: any size, with real pictures of a
// chosen size, written record by record.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tools {

struct SyntheticBank {
    std::filesystem::path directory;  // where the table file goes
    std::string name;                 // the table name (file "<name>.db")
    std::int64_t count = 0;           // questions
    double pictureShare = 0.4;        // share of questions that carry a picture
    int pictureBytes = 30000;         // about how large each picture is
    std::uint32_t seed = 1;           // same seed, same bank
    bool replace = false;             // overwrite an existing table file
};

// The number of categories (类号 1..kSyntheticCategories) questions spread over.
inline constexpr int kSyntheticCategories = 10;
// The share of true/false questions.
inline constexpr double kSyntheticTrueFalseShare = 0.4;

// Writes the bank with the bank layout: 编号 1..count, category and type drawn
// at random from `seed` (exactly round(count * 0.4) true/false questions and
// round(count * pictureShare) pictures, spread at random), 答案 "", 程度 0.
// Questions are appended one by one inside one transaction, so memory does
// not grow with the bank. False with a message in `error` for bad options, an
// existing file without `replace`, or a failed write; a failed write removes
// the file. Needs a QGuiApplication (pictures are encoded with QImage).
bool writeSyntheticBank(const SyntheticBank& bank, std::string& error);

// A JPEG of noise on a colour gradient whose size is within about 10% of
// `targetBytes` (500 bytes to 4 MB). `variant` changes the colours and noise.
QByteArray noisePicture(int targetBytes, int variant);

}  // namespace tools
