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
</TS>
