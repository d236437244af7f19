#pragma once
// The platform half of the message catalogues: the bundle's localisations, the user's
// languages and where a catalogue file lies.

#include <string>
#include <vector>

namespace ZQ::FND::DETAIL::GetTextOSImpl {

bool hasBundle();
// The names of the bundle's language folders, without ".lproj".
std::vector<std::string> bundleLocalisations();
// The user's languages, most preferred first.
std::vector<std::string> userLanguages();
// The file of the catalogue `domain` in the folder `code`.lproj (the resources themselves when
// `code` is null); empty when there is none.
std::string cataloguePath(const char* domain, const char* code);

} // namespace ZQ::FND::DETAIL::GetTextOSImpl
