/*
 * Reads dynasties from their blocks, keeps them for the length of a game and picks one for a
 * province. Reading links both ways: the dynasty stores province ids and the provinces store
 * pointers back to it. Accepted dynasties go to the public list, rejected ones to a private store,
 * and FreeDynastyList ends both. The destructor takes the dynasty out of its provinces again, so
 * no pointer to it stays behind there.
 */
#include "character/dynasty.h"

#include <cstdio>
#include <vector>

#include "character/block_reading.h"
#include "core/keyword_ids.h"
#include "core/object_id.h"
#include "core/parser.h"
#include "core/token.h"
#include "map/province.h"
#include "platform/random.h"

namespace {

constexpr uint32_t FirstProvince = 1;
constexpr uint32_t LastProvince = 1003;

// Owns its elements through raw pointers: they are released into it by ReadDynastyBlock and
// deleted by FreeDynastyList.
CList<CDynasty*> g_dynasties;
// Dynasties whose block was rejected: provinces may still name them.
std::vector<std::unique_ptr<CDynasty>> g_rejected;

}  // namespace

CDynasty::~CDynasty() {
  for (auto it = provinces_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const uint32_t id = it.GetElement();
    if (id < FirstProvince || id > LastProvince) continue;
    // Removal repeats until nothing is found, because a province can list the same dynasty more
    // than once.
    if (CProvince* province = GetProvince(int32_t(id)))
      while (province->GetDynasties().Remove(this)) {
      }
  }
}

// The end of input ends the block as its "}" would.
int CDynasty::ReadItem(CParser& parser) {
  return ReadItems(parser, [&] {
    const bool block = parser.rhs.id == TOKEN_OPEN_BRACE;
    switch (parser.lhs.id) {
      case KW_NAME:
        name_ = parser.rhs.text;
        break;
      case KW_PROVINCE:
        if (!block) break;
        parser.ReadNumberList(provinces_);
        // Walks the whole list, earlier statements included: province = { 5 } followed by province
        // = { 7 } puts the dynasty twice into province 5 and once into 7, which doubles its chance
        // in a draw for 5.
        for (auto it = provinces_.Begin(); !it.IsEnd(); it.PostIncrement()) {
          const uint32_t id = it.GetElement();
          if (id < FirstProvince || id > LastProvince) {
            char message[64];
            std::snprintf(message, sizeof message, "Illegal province ID  %d", int32_t(id));
            parser.ReportError(message);
            // Provinces linked before the illegal id keep their pointer to this dynasty, so the
            // object must outlive the failed read.
            return -2;
          }
          if (CProvince* province = GetProvince(int32_t(id))) province->GetDynasties().AddTail(this);
        }
        break;
      case KW_ID: {
        if (!block) break;
        CObjectId id;
        const int answer = id.Read(parser);
        Register(id);
        if (answer == -2) {
          // The rest of the handle's block, then the dynasty's is passed over by its reader.
          return parser.SkipBlock() == 0 ? -2 : -1;
        }
        break;
      }
      default:
        parser.ReportError("unknown lhs in scenario file (dynasty)");
        return SkipValue(parser) == -1 ? -1 : -2;
    }
    return ReadOn;
  });
}

const CList<CDynasty*>& GetDynastyList() { return g_dynasties; }

int ReadDynastyBlock(CParser& parser) {
  auto dynasty = std::make_unique<CDynasty>();
  const int answer = dynasty->ReadItem(parser);
  // A block with a key of its own is passed over to its "}".
  if (answer == -2) parser.SkipBlock();
  if (answer == 0)
    g_dynasties.AddTail(dynasty.release());
  else
    g_rejected.push_back(std::move(dynasty));
  return answer;
}

void FreeDynastyList() {
  // The destructors reach into the provinces, so this has to run while GetProvince still answers
  // valid objects.
  DeleteAll(g_dynasties);
  g_rejected.clear();
  for (uint32_t id = 0; id <= LastProvince; ++id)
    if (CProvince* province = GetProvince(int32_t(id))) province->GetDynasties().RemoveAll();
}

CDynasty* RandomDynastyOfProvince(uint32_t provinceId) {
  CProvince* province = provinceId <= LastProvince ? GetProvince(int32_t(provinceId)) : nullptr;
  if (!province || province->GetDynasties().IsEmpty())
    return g_dynasties.IsEmpty() ? nullptr : g_dynasties.GetHeadNode()->element;
  const CList<CDynasty*>& list = province->GetDynasties();
  // With 5 dynasties and a draw of 17, r is 2, and the countdown below stops at the third entry.
  uint32_t r = uint32_t(GameRandom().Next()) % list.Count();
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (r-- == 0) return it.GetElement();
  return nullptr;
}
