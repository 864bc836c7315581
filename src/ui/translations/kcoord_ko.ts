<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>FailureMessage</name>
    <message>
        <source>The conversion stopped: %1.</source>
        <translation>변환이 멈췄습니다: %1.</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <extracomment>%1 names the box by the captions over it, %2 says what is wrong with its text.</extracomment>
        <translation>%1: %2.</translation>
    </message>
</context>
<context>
    <name>FormFont</name>
    <message>
        <source>No installed font has Hangul, so the window&apos;s Korean captions show as empty boxes: install fonts-nanum (or fonts-noto-cjk or fonts-unfonts-core).</source>
        <translation>설치된 글꼴에 한글이 없어 창의 한글 글자가 빈 상자로 보입니다: fonts-nanum(또는 fonts-noto-cjk나 fonts-unfonts-core)을 설치하세요.</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Usage: kcoord-gui [OPTION]...
Opens the kcoord calculator window, which converts one point at a time between
geographic longitude and latitude, the three TM belts (west, central and east),
the KATEC grid and the UTM zones 52 and 51, on the Bessel 1841 or the WGS84
ellipsoid, with a Molodensky datum shift between the two.
</source>
        <translation>사용법: kcoord-gui [OPTION]...
kcoord 계산기 창을 엽니다. 창은 지리 경위도, 세 TM 원점(서부, 중부, 동부),
KATEC 격자, UTM 52대와 51대 사이에서 점을 하나씩 변환합니다. 타원체는
Bessel 1841 또는 WGS84이며, 두 타원체 사이는 Molodensky 측지계 변환으로
옮깁니다.
</translation>
    </message>
    <message>
        <source>Type degrees, minutes and seconds or a grid X (easting) and Y (northing) in
metres, and a height Z in metres, then press the conversion button (Alt+T).
Numbers use the decimal separator of the user&apos;s locale. A number too wide for
its box shows in full as the box&apos;s tooltip.
</source>
        <translation>도, 분, 초 또는 격자 X(동쪽 좌표)와 Y(북쪽 좌표)를 미터로, 표고 Z를 미터로
넣고 변환 단추(Alt+T)를 누릅니다. 숫자는 사용자 로캘의 소수점 구분자를
씁니다. 칸보다 긴 숫자는 그 칸의 도구 설명에 전부 나옵니다.
</translation>
    </message>
    <message>
        <source>The window needs a display; without one it says so and exits with status 1.
Run it under a virtual X server instead: xvfb-run -a kcoord-gui
</source>
        <translation>창에는 디스플레이가 필요합니다. 디스플레이가 없으면 그렇게 알리고 상태 1로
끝납니다. 그럴 때는 가상 X 서버에서 실행하십시오: xvfb-run -a kcoord-gui
</translation>
    </message>
    <message>
        <source>The window&apos;s messages and this help are in the user&apos;s language: Korean under a
Korean locale (e.g. LANG=ko_KR.UTF-8, or LANGUAGE=ko with LANG=C.UTF-8),
English otherwise.
</source>
        <translation>창의 메시지와 이 도움말의 언어: 한국어 로캘(예: LANG=ko_KR.UTF-8, 또는
LANG=C.UTF-8과 LANGUAGE=ko)에서는 한국어, 그 밖에는 영어입니다.
</translation>
    </message>
    <message>
        <source>Options:
      --help     print this help and exit
      --version  print the version and exit
Qt&apos;s own options, such as -platform NAME, are passed on to Qt.
</source>
        <translation>옵션:
      --help     이 도움말을 출력하고 끝냅니다
      --version  버전을 출력하고 끝냅니다
-platform NAME 같은 Qt 자체의 옵션은 Qt에 넘깁니다.
</translation>
    </message>
    <message>
        <source>The command kcoord converts CSV files and single points through the same
conversion, so that every number it prints is the number the window shows.
</source>
        <translation>kcoord 명령은 CSV 파일과 한 점을 같은 변환으로 변환하므로, 그 명령이
출력하는 모든 숫자는 창에 나오는 숫자와 같습니다.
</translation>
    </message>
    <message>
        <source>There is no display to open the calculator window on; run it under a virtual X server: xvfb-run -a %1</source>
        <translation>계산기 창을 열 디스플레이가 없습니다. 가상 X 서버에서 실행하십시오: xvfb-run -a %1</translation>
    </message>
</context>
</TS>
