<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>Bar</name>
    <message>
        <source>Bar</source>
        <translation>Barra</translation>
    </message>
</context>
</TS>
