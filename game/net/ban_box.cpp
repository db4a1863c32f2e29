/*
 * Hands the ban texts and the lifetime to the message box.
 */
#include "net/ban_box.h"

#include "core/text_database.h"

CBanBox::CBanBox() : CMessageBox(TextDatabase().GetText("BAN_HEADER"), TextDatabase().GetText("BAN_TEXT"), Lifetime) {}
