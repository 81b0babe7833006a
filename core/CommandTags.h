// The tags of the editor's program controls, which the instrument reads as
// commands beyond the thirteen parameters, and the menu values of the preset
// menu. Shared by the instrument, every shell and the editor; constants only.
#pragma once

namespace quillora {

inline constexpr int kSplashTag = 101;
inline constexpr int kProgramNameTag = 102;
inline constexpr int kNextProgramTag = 103;
inline constexpr int kPrevProgramTag = 104;
inline constexpr int kPresetMenuTag = 105;
// Menu values of kPresetMenuTag: 0 to 3 the file commands, 4 the separator,
// 5 to 103 programs 0 to 98.
inline constexpr int kSavePresetEntry = 0;
inline constexpr int kLoadPresetEntry = 1;
inline constexpr int kSaveBankEntry = 2;
inline constexpr int kLoadBankEntry = 3;
inline constexpr int kFirstProgramMenuEntry = 5;

} // namespace quillora
