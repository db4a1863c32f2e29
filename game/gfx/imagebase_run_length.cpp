// The run-length form of 8-bit pictures: making it, and drawing a frame of it in four modes.
#include <algorithm>
#include <cstring>

#include "gfx/image_lock.h"
#include "gfx/imagebase.h"
#include "gfx/palette.h"
#include "gfx/run_length.h"

namespace {

constexpr int MaxRun = 63;
constexpr int MaxLiteral = 62;

// Codes the rows of one frame; with a null output it only counts. Answers the bytes, and the codes in
// codeCount.
size_t CodeFrame(const uint8_t* pixels, int pitch, int frameLeft, int frameWidth, int height, uint8_t* out,
                 int32_t& codeCount) {
  size_t bytes = 0;
  codeCount = 0;
  auto put = [&](uint8_t value) {
    if (out) out[bytes] = value;
    ++bytes;
  };
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = pixels + size_t(row) * size_t(pitch) + size_t(frameLeft);
    const int last = frameWidth - 1;
    for (int column = 0; column < frameWidth;) {
      // A literal stops before a transparent or shadow pixel, a pixel equal to the next one, or the row's
      // last pixel, so the last pixel always starts a run of its own.
      int literal = 0;
      for (int k = column; literal < MaxLiteral; ++k, ++literal)
        if (line[k] <= 1 || k == last || line[k] == line[k + 1]) break;
      ++codeCount;
      if (literal > 0) {
        put(uint8_t(0xC0 | literal));
        for (int k = 0; k < literal; ++k) put(line[column + k]);
        column += literal;
        continue;
      }
      const uint8_t value = line[column];
      int run = 1;
      while (run < MaxRun && column + run <= last && line[column + run] == value) ++run;
      if (value == 0) {
        put(uint8_t(run));
      } else if (value == 1) {
        put(uint8_t(0x40 | run));
      } else {
        put(uint8_t(0x80 | run));
        put(value);
      }
      column += run;
    }
  }
  return bytes;
}

struct ChannelLayout {
  int red, green;  // the shifts of the five-bit red and green channels
  uint16_t halfMask;
};

// Each drawing mode as a pixel operation on the target pixel t with a run's index i.
struct RunLengthPainter {
  enum Mode { Plain, Lighten, Blend, Darken };

  Mode mode;
  bool rgb565;
  ChannelLayout layout;
  const uint32_t* table;
  const uint8_t* screen;
  const uint8_t* firstProduct;
  const uint8_t* secondProduct;
  int level;

  int Red(uint16_t t) const { return t >> layout.red & 31; }
  int Green(uint16_t t) const { return t >> layout.green & 31; }
  uint16_t Build(int r, int g, int b) const { return uint16_t(r << layout.red | g << layout.green | b); }

  uint16_t ByTable(uint16_t t, const uint8_t* row) const { return Build(row[Red(t)], row[Green(t)], row[t & 31]); }

  uint16_t BlendToward(uint16_t t, uint16_t s) const {
    auto channel = [&](int ct, int cs) {
      return ct >= cs ? ct - secondProduct[(ct - cs) * 32 + level] : ct + secondProduct[(cs - ct) * 32 + level];
    };
    const uint16_t kept = rgb565 ? uint16_t(t & 0x20) : 0;
    return uint16_t(kept | Build(channel(Red(t), Red(s)), channel(Green(t), Green(s)), channel(t & 31, s & 31)));
  }

  // type: 0 skip, 1 shadow, 2 coloured (fill or literal) with index i.
  template <Mode M>
  void Paint(uint16_t& t, int type, uint8_t i) const {
    switch (M) {
      case Plain:
        if (type == 1) t = uint16_t((t >> 1) & layout.halfMask);
        if (type == 2) t = uint16_t(table[i]);
        return;
      case Lighten:
        if (type == 1) t = ByTable(t, screen);
        if (type == 2) t = ByTable(t, screen + (i >> 3) * 32);
        return;
      case Blend:
        if (type == 1) t = BlendToward(t, uint16_t((t >> 1) & layout.halfMask));
        if (type == 2) t = BlendToward(t, uint16_t(table[i]));
        return;
      case Darken:
        if (type != 2)
          t = 0;
        else if (i != 255)
          t = ByTable(t, firstProduct + (i >> 3) * 32);
        return;
    }
  }
};

// Walks the codes of one frame. Between two drawn rows 2^z rows of frame-width pixels pass, so the column
// phase of a drawn row's pixel is its column's low z bits. The pixels of a run that are drawn are found
// once per run: those whose column lies in the source rectangle, whose phase is 0 and whose place lies on
// the target.
template <RunLengthPainter::Mode M>
void WalkFrame(const RunLengthPainter& painter, const RunLengthFrame& frame, int frameWidth, int z, int mask, int x,
               int y, const CRect& source, const CImageBase& target, uint8_t* pixels) {
  const int targetWidth = target.GetWidth(), targetHeight = target.GetHeight(), pitch = target.GetPitch();
  const int firstRow = source.top >> z, endRow = source.bottom >> z;
  // Columns whose place lies on the target.
  const int64_t visibleFrom = std::max<int64_t>({source.left, 0, (-int64_t(x)) << z});
  const int64_t visibleTo = std::min<int64_t>({source.right, frameWidth, (int64_t(targetWidth) - x) << z});
  const int step = mask + 1;

  int column = 0, rowPhase = 0, row = 0;
  uint16_t* out = nullptr;
  // Whether the current frame row is drawn, and where.
  auto RowDrawn = [&] {
    const int64_t ty = int64_t(y) + row;
    if (rowPhase != 0 || row < firstRow || row >= endRow || ty < 0 || ty >= targetHeight) return false;
    out = reinterpret_cast<uint16_t*>(pixels + size_t(ty) * size_t(pitch));
    return true;
  };
  bool rowDrawn = RowDrawn();
  const uint8_t* code = frame.codes.get();
  for (int32_t i = 0; i < frame.codeCount; ++i) {
    const uint8_t c = *code++;
    const int n = c & 63, type = c >> 6;
    const uint8_t* indices = code;
    if (type == 2) code += 1;
    if (type == 3) code += n;
    if (rowDrawn && (type != 0 || M == RunLengthPainter::Darken)) {
      int64_t from = std::max<int64_t>(column, visibleFrom);
      const int64_t to = std::min<int64_t>(column + n, visibleTo);
      from = (from + mask) & ~int64_t(mask);
      if (to <= from) {
        // Nothing of this run lies on the target.
      } else if (M == RunLengthPainter::Plain && z == 0 && type >= 2) {
        // Full size, the common case: contiguous pixels through the table.
        uint16_t* at = out + x + from;
        if (type == 2)
          std::fill(at, at + (to - from), uint16_t(painter.table[indices[0]]));
        else
          for (int64_t k = from; k < to; ++k) *at++ = uint16_t(painter.table[indices[k - column]]);
      } else if (type == 3) {
        for (int64_t k = from; k < to; k += step) painter.Paint<M>(out[x + (k >> z)], 2, indices[k - column]);
      } else {
        const uint8_t index = type == 2 ? indices[0] : 0;
        for (int64_t k = from; k < to; k += step) painter.Paint<M>(out[x + (k >> z)], type, index);
      }
    }
    column += n;
    if (column >= frameWidth) {
      column = 0;
      rowPhase = (rowPhase + 1) & mask;
      if (rowPhase == 0) ++row;
      rowDrawn = RowDrawn();
    }
  }
}

}  // namespace

bool CImageBase::MakeRunLength(int frameCount) {
  if (bytesPerPixel_ != 1 || runLength_) return false;
  auto header = std::make_unique<RunLengthHeader>();
  {
    CImageLock lock(*this);
    if (!lock.Pixels()) return false;
    // A picture is at least one frame wide.
    frameCount = std::clamp(frameCount, 1, std::max(width_, 1));
    header->frameCount = uint16_t(frameCount);
    header->frameWidth = int16_t(width_ / frameCount);
    header->height = int16_t(height_);
    header->frames.resize(size_t(frameCount));
    for (int f = 0; f < frameCount; ++f) {
      RunLengthFrame& frame = header->frames[size_t(f)];
      const int left = f * header->frameWidth;
      // Counted first, then written into a buffer of exactly that size.
      const size_t bytes =
          CodeFrame(lock.Pixels(), pitch_, left, header->frameWidth, height_, nullptr, frame.codeCount);
      frame.codes = std::make_unique<uint8_t[]>(bytes);
      CodeFrame(lock.Pixels(), pitch_, left, header->frameWidth, height_, frame.codes.get(), frame.codeCount);
    }
  }
  ReleaseSurface();
  buffer_.reset();
  runLength_ = std::move(header);
  return true;
}

void CImageBase::BlitRunLength(CImageBase* target, int x, int y, const CRect& source) {
  if (!runLength_ || !target || target->bytesPerPixel_ != 2 || !palette_) return;
  const RunLengthHeader& header = *runLength_;
  if (header.currentFrame < 0 || header.currentFrame >= header.frameCount || header.frameWidth <= 0) return;
  const RunLengthFrame& frame = header.frames[size_t(header.currentFrame)];

  const int z = std::clamp(zoomShift_, 0, 16);
  const int mask = z >= 1 && z <= 5 ? (1 << z) - 1 : 0;

  const bool rgb565 = GetPixelFormat() != Rgb555;
  RunLengthPainter painter{};
  painter.mode = kind_ == NothingKind      ? RunLengthPainter::Lighten
                 : kind_ == RunLengthKind4 ? RunLengthPainter::Blend
                 : kind_ == RunLengthKind5 ? RunLengthPainter::Darken
                                           : RunLengthPainter::Plain;
  painter.rgb565 = rgb565;
  painter.layout = rgb565 ? ChannelLayout{11, 6, 0x7BEF} : ChannelLayout{10, 5, 0x3DEF};
  painter.table = shade_ == 1 ? palette_->half : shade_ == 2 ? palette_->bright : palette_->exact;
  painter.screen = GetScreenTable();
  painter.firstProduct = GetFirstProductTable();
  painter.secondProduct = GetSecondProductTable();
  painter.level = std::clamp(level_, 0, 31);

  CImageLock lock(*target);
  uint8_t* pixels = lock.Pixels();
  if (!pixels) return;
  switch (painter.mode) {
    case RunLengthPainter::Plain:
      WalkFrame<RunLengthPainter::Plain>(painter, frame, header.frameWidth, z, mask, x, y, source, *target, pixels);
      break;
    case RunLengthPainter::Lighten:
      WalkFrame<RunLengthPainter::Lighten>(painter, frame, header.frameWidth, z, mask, x, y, source, *target, pixels);
      break;
    case RunLengthPainter::Blend:
      WalkFrame<RunLengthPainter::Blend>(painter, frame, header.frameWidth, z, mask, x, y, source, *target, pixels);
      break;
    case RunLengthPainter::Darken:
      WalkFrame<RunLengthPainter::Darken>(painter, frame, header.frameWidth, z, mask, x, y, source, *target, pixels);
      break;
  }
}
