// The standard headers and the game's headers most sources include, precompiled once for the clang check
// (clang_check.cmake): parsing them is most of the check's time for a source.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Each included by a hundred or more of the checked sources, with what they include.
#include "character/character.h"
#include "core/keyword_ids.h"
#include "core/owning_list.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/typed_event.h"
#include "events/wire_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "map/province.h"
#include "military/unit.h"
