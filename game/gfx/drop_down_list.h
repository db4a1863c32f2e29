#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/drawable.h"

class CControl;
class CFont;
class CFrameBox;
class CImageBase;
class CItemLine;
class CScrollList;

// A one-line choice field. Closed, it shows the chosen option (or, in red, that nothing is chosen) in a
// framed box with a button at its right end; opened by that button, a taller box lists the options and
// headings under the header, and a click on a selectable option chooses it and closes the list. The
// connection and lobby screens use it, in a light and a dark style.
class CDropDownList : public CDrawable {
public:
  static constexpr const char* FontFile = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* LightButton = "gfx\\interface\\btn_dropdown.bmp";
  static constexpr const char* DarkButton = "gfx\\interface\\btn_dropdown_dark.bmp";
  static constexpr int32_t Dark = 1;
  static constexpr int32_t Away = -1000;

  CDropDownList(int32_t width, int32_t listHeight, int32_t style);
  ~CDropDownList() override;

  // Nothing when an option of that text (letter case ignored) is there. The first option becomes the
  // selection.
  void AddItem(const char* text, int32_t id, bool selectable);
  void AddHeading(const char* text);
  // Every option of that id; the selection goes with it.
  void RemoveItem(int32_t id);
  // Every option of that text, letter case ignored.
  void RemoveItemByText(const char* text);
  bool HasItem(const char* text) const;
  int32_t GetSelectedId() const;
  // Null without a selection.
  const char* GetSelectedText() const;

  void SetPosition(int32_t x, int32_t y) override;
  int32_t Draw(int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  int32_t GetWidth() override { return width_; }

  bool IsClosed() const { return closed != 0; }
  CScrollList* GetList() const { return list_.get(); }
  CControl* GetOpenButton() const { return open_.get(); }
  CControl* GetCloseButton() const { return close_.get(); }
  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  const std::string& GetEmptyText() const { return emptyText_; }

  uint8_t closed = 1;
  int32_t style = 0;

private:
  void Remove(const std::function<bool(const CItemLine&)>& matches);

  std::unique_ptr<CScrollList> list_;
  CImageBase* target_ = nullptr;
  CItemLine* selection_ = nullptr;  // a row of the list
  CFont* font_ = nullptr;
  std::unique_ptr<CFrameBox> closedBox_, openBox_;
  std::unique_ptr<CControl> open_, close_;
  int32_t x_ = 0, y_ = 0;
  int32_t width_ = 0;
  std::string emptyText_;
};
