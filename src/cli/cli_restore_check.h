// What a profile file loses or changes on its way into the keyboard, said before `restore`
// writes it: macro steps whose key the keyboard has no step code for (they play as pauses),
// delays the 12-bit timing field cannot hold (kept at 40950 ms) or that are no multiple of 10 ms,
// repeat counts outside 1-255, and key assignments that give the keyboard no code of their own
// or name a macro the file does not hold.
#pragma once
#include <string>
#include <vector>

#include "model/key_table.h"
#include "storage/profile_image.h"

namespace tarnel {

// One line per change, in file order ("macro 2 'Greeting' step 5: ..."); empty when the
// keyboard will hold the file exactly.
std::vector<std::string> RestoreChanges(const ProfileImage& image, const LangLookup& lang);

}  // namespace tarnel
