// Every text the window shows, held once: the layout, the accessible names
// and the messages all draw on these.
#pragma once

#include <array>
#include <string_view>

namespace kcoord::ui {

inline constexpr std::string_view kWindowCaption = "좌표계 변환 프로그램 Ver 1.0";
/// Follows the caption in the title bar and in every message box.
inline constexpr std::string_view kCredit = " - kcoord";

inline constexpr std::string_view kInputFrameCaption = "경위도 혹은 투영좌표 입력";
inline constexpr std::string_view kOutputFrameCaption = "경위도 혹은 투영좌표 출력";
inline constexpr std::string_view kTransCaption = "변환(&T) >>";
inline constexpr std::string_view kExitCaption = "종료(&X)";

/// The trailing blank is part of the caption.
inline constexpr std::string_view kEllipsoid = "타원체 ";
inline constexpr std::string_view kSystem = "좌표계";
inline constexpr std::string_view kLongitude = "경도(degree)";
inline constexpr std::string_view kLatitude = "위도(degree)";
inline constexpr std::string_view kDegrees = "도(D)";
inline constexpr std::string_view kMinutes = "분(M)";
inline constexpr std::string_view kSeconds = "초(S)";
inline constexpr std::string_view kX = "X-좌표(m)";
inline constexpr std::string_view kY = "Y-좌표(m)";
inline constexpr std::string_view kZ = "Z-값(m)";

/// The entries of cboEllips(0..1); the position is the ellipsoid index.
inline constexpr std::array<std::string_view, 2> kEllipsoidEntries = {"Bessel1841", "WGS84"};
/// The entries of cboSystem(0..1); the position is the system index.
inline constexpr std::array<std::string_view, 7> kSystemEntries = {
    "경위도", "TM - 서부원점", "TM - 중부원점", "TM - 동부원점", "KATEC 좌표계", "UTM - Zone52", "UTM - Zone51",
};

}  // namespace kcoord::ui
