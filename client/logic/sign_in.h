// Rules of the candidate sign-in: the list of licence classes, the
// qualification shown beside the chosen class, and the bank the class selects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_store.h"

namespace client {

// The bank for the 0-based position of the chosen class in the list: the fifth
// item selects the motorcycle bank, the sixth the restoration bank, every
// other the car bank. The position decides, never the item's text.
std::string_view bankForPosition(int position);

// True when `candidateClass` holds nothing but spaces.
bool isEmptyClass(std::string_view candidateClass);

// The 准驾车型 texts of the licence-class table in stored order; all tables
// closed before and after. nullopt when the table cannot be opened.
std::optional<std::vector<std::string>> readLicenceClasses(store::RecordStore& store);

// 资格证类别 of the first licence-class record whose 准驾车型 equals
// `candidateClass` exactly; all tables closed before and after. nullopt when
// the table cannot be opened or no record matches (the window then shows an
// empty qualification).
std::optional<std::string> qualificationOf(store::RecordStore& store,
                                           std::string_view candidateClass);

}  // namespace client
