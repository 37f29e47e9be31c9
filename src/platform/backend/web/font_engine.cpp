// The browser build's font engine: FreeType with only the parts the game's one font needs. The
// UI font is a hinted TrueType font (fonts-dejavu-core's DejaVu Sans Bold, cut down for the
// page), so the library starts with the TrueType driver, the SFNT tables it reads and the smooth
// rasteriser, and nothing else: FreeType's own start (its ftinit object, which these functions
// replace at the link) names every driver and renderer it was built with (CFF, Type 1, CID, PFR,
// the bitmap formats, the hinters and glyph-name tables they use), and all of them would be in
// the download. A font of any other format is then refused by TTF_OpenFont, as a broken one is.
//
// The library's memory is the C library's, as in FreeType's own start.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SYSTEM_H

#include <cstdlib>
#include <initializer_list>

extern "C" {

// FreeType's classes of the modules kept (the static library defines them; they begin with an
// FT_Module_Class, which is all FT_Add_Module reads of them).
extern const FT_Module_Class tt_driver_class;
extern const FT_Module_Class sfnt_module_class;
extern const FT_Module_Class ft_smooth_renderer_class;

namespace {

void* Allocate(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void Free(FT_Memory, void* block) { std::free(block); }
void* Reallocate(FT_Memory, long, long size, void* block) { return std::realloc(block, static_cast<size_t>(size)); }

FT_MemoryRec_ theMemory = {nullptr, &Allocate, &Free, &Reallocate};

}  // namespace

void FT_Add_Default_Modules(FT_Library library) {
    for (const FT_Module_Class* module : {&sfnt_module_class, &tt_driver_class, &ft_smooth_renderer_class}) FT_Add_Module(library, module);
}

// FreeType reads its properties from the FREETYPE_PROPERTIES environment variable, which a page
// does not have.
void FT_Set_Default_Properties(FT_Library) {}

FT_Error FT_Init_FreeType(FT_Library* library) {
    const FT_Error error = FT_New_Library(&theMemory, library);
    if (error == 0) FT_Add_Default_Modules(*library);
    return error;
}

FT_Error FT_Done_FreeType(FT_Library library) {
    if (!library) return FT_Err_Invalid_Library_Handle;
    return FT_Done_Library(library);
}

}  // extern "C"
