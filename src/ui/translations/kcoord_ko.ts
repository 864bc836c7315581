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
</TS>
