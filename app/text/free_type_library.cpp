/*
 * Holds a library for each thread in a thread-local owner whose deleter shuts it down.
 */
#include "free_type_library.h"

namespace {
struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
} // namespace

FT_Library threadFreeTypeLibrary()
{
    // The initialiser runs once per thread, so a failed start stays null.
    thread_local std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library = [] {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0)
            raw = nullptr;
        return std::unique_ptr<FT_LibraryRec_, LibraryDeleter>(raw);
    }();
    return library.get();
}
