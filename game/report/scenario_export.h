#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/date.h"

struct Qz2Records;
struct Qz2SourceWorld;

// The export of the running game as a scenario of the qz2 format: conversion tables, records, then one
// brace-structured text file with CR LF line ends.

// Where exported scenarios go; a typed name is taken only as a plain file name inside it.
inline constexpr const char* Qz2ExportFolder = "scenarios\\qz2";

// Takes the bytes of the file in order; false stops the writing.
using Qz2Sink = std::function<bool(const char* bytes, size_t size)>;

// The start date of the exported game: the date itself, or the first day of 1419 before it.
CDate Qz2StartDate(const CDate& today);

// Sections 1 to 10 of the file from the records of the world (the writer marks the centres of trade
// and the knights' and the Pope's religions in them). False when the sink refused bytes.
bool WriteQz2Scenario(const Qz2SourceWorld& world, Qz2Records& records, const CDate& start, const Qz2Sink& sink);

// The plain name the path gives inside the export folder, or nothing when it leaves that folder
// ("scenarios\qz2\<name>.qzg" with a name free of separators, ':', ".." and control characters).
std::string Qz2ExportName(std::string_view path);

// Exports to the path (a game path under the export folder, made when missing). The file appears whole
// or not at all: a path outside the folder, or a file that cannot be written, shows EXPORT_FAILED and
// leaves an older file as it was. Nothing of the game changes.
bool ExportScenario(const char* path);

// Fills the in-game menu's export slot with ExportScenario.
void FillScenarioExportSlot();
