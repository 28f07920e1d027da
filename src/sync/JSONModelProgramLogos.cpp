/*
 * Binds JSON names to the members of the logo structs; each table is built on the first call and
 * shared by later ones, so a changed key no longer matches index files already written.
 */
#include "sync/JSONModelProgramLogos.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<JSONProgramLogo>& JSONProgramLogo::Fields()
{
    static const auto map = JsonFieldMap<JSONProgramLogo>()
                                .String("utilityName", &JSONProgramLogo::utilityName)
                                .String("logoFilename", &JSONProgramLogo::logoFilename);
    return map;
}

const JsonFieldMap<JSONProgramLogos>& JSONProgramLogos::Fields()
{
    static const auto map = JsonFieldMap<JSONProgramLogos>().ObjectList("items", &JSONProgramLogos::items);
    return map;
}
