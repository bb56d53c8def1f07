// The template reader: one JSON template file into the areas, background and box of a control.
#pragma once

#include "template/TextArea.h"

#include <string>

// Fills a zeroed control from the template at `path` (UTF-16). Returns 1 on success, 0 when the file
// cannot be read, does not parse, has an empty or non-object root, lacks a string "name", or an
// allocation fails. On success the control owns pAreas and pBackground (free them with
// FreeTemplateData).
int ReadTemplate(SubtitleCtrl* control, const WCHAR* path);

// The same from a template's JSON text (UTF-8, terminated) whose media lie in `folder`, the template
// folder (empty, or ending in a separator).
int ReadTemplateText(SubtitleCtrl* control, const char* text, const std::u16string& folder);

// Frees the blocks ReadTemplate allocated and clears their pointers.
void FreeTemplateData(SubtitleCtrl* control);
