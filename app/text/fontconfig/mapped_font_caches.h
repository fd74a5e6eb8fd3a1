#pragma once

// fontconfig's cache files, mapped into the process once loaded. Loading one checks every offset in it, which
// makes the whole file resident: 170 MB for 100,000 fonts, although a start needs a few of its patterns and
// a fallback question only the character sets it compares. The file stays mapped and the configuration
// keeps using it; its pages just leave the process's resident memory (they stay in the system's file cache)
// until something reads them again.
namespace MappedFontCaches {
// Lets go of the resident pages of every fontconfig cache file mapped now; returns how many bytes of
// mappings that covered.
long long releaseResidentPages();
} // namespace MappedFontCaches
