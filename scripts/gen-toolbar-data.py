#!/usr/bin/env python3
"""Writes the toolbar's forms and its trail icons into the sample device directory.

The forms hold the twelve pages of the toolbar's stack with every object name the toolbar looks up:
the console's form and the recorder's, whose buttons' captions name the soft keys the toolbar's key
table gives them on that model, as the toolbar names them when it loads the form; the trail icons and
the application icon are small generated pictures.
Run from the repository's root: python3 scripts/gen-toolbar-data.py
"""
import os
import re
import struct
import zlib
from xml.sax.saxutils import escape

DEVICE = os.path.join("GUI", "Core", "device", "Packages")
KEY_TABLE = os.path.join("GUI", "Plugins", "ViewServices", "Toolbar", "ToolbarKeys.cpp")

# (page name, [(button, caption, label or None)], back button, help button, close button)
PAGES = [
    ("Main menu", [("CtrlCamBtn", "Cameras", None), ("ActionsBtn", "Actions", "ActionsLabel"),
                   ("CtrlSearchBtn", "Search", "searchLabel"), ("SetupBtn", "Setup", "setupLabel")],
     None, "mainMenuHelpBtn", "mainMenuCloseBtn"),
    ("Cameras", [("SelectCamBtn", "Select", None), ("CamSettingsBtn", "Settings", "settingsLabel"),
                 ("camPropertiesBtn", "Properties", "camPropertiesLabel"), ("ptzLockCtrlBtn", "PTZ lock", "ptzLockCtrlLabel"),
                 ("camPlaceHolder3Btn", "", "camPlaceHolder3Label"), ("focusBtnDVR", "Focus", "focusLabelDVR"),
                 ("irisBtnDVR", "Iris", "irisLabelDVR")],
     "camerasBackBtn", "camerasHelpBtn", None),
    ("Display", [("SelectMonitorBtn", "Monitor", None), ("ScreenLayoutBtn", "Layout", None),
                 ("DisplayMapsBtn", "Maps", "dspMapsLabel"), ("DisplayLogsBtn", "Logs", "logsLabel")],
     "DisplayBackBtn", "DisplayHelpBtn", None),
    ("Search", [("QuickSearchBtn", "Quick search", "QuickSearchLabel"),
                ("EnhancedSearchBtn", "Search", "EnhancedSearchLabel"),
                ("captureStillBtn", "Still", "captureStillLabel"), ("sysLogBtn", "System log", "sysLogLabel")],
     "SearchBackBtn", "SearchHelpBtn", None),
    ("Setup", [("systemConfigBtn", "System", "systemConfigLabel"),
               ("monitorWallConfigBtn", "Monitor wall", "monitorWallConfigLabel"),
               ("monitorConfigBtn", "Monitors", "monitorConfigLabel"), ("ptzSettingsBtn", "PTZ", "ptzSettingsLabel"),
               ("keyboardConfigBtn", "Keyboard", "keyboardConfigLabel")],
     "setupBackBtn", "setupHelpBtn", None),
    ("Recording", [("recordVideoBtn", "Record", None), ("recordVideoAudioBtn", "Record audio", "recordVideoAudioLabel"),
                   ("stopRecordingBtn", "Stop", None)],
     "RecordBackBtn", "RecordHelpBtn", None),
    ("Actions", [("runMacrosBtn", "Scripts", "runMacrosLabel"), ("relayBtn", "Relays", "relayLabel"),
                 ("presetsBtn", "Presets", "presetsLabel"), ("ExportBtn", "Export", "exportVideoLabel"),
                 ("ptzProgramsBtn", "PTZ programs", "ptzProgramsLabel")],
     "RunOperationsBackBtn", "RunOperationsHelpBtn", None),
    ("Camera settings", [("camMenuBtn", "Camera menu", "camMenuLabel"), ("motionBtn", "Overlays", "motionLabel"),
                         ("thermalBtn", "Polarity", "thermalLabel"), ("focusBtn", "Focus", "focusLabel"),
                         ("irisBtn", "Iris", "irisLabel")],
     "CameraSetupBackBtn", "CameraSetupHelpBtn", None),
    ("System", [("dateTimeBtn", "Date and time", None), ("preferencesBtn", "Preferences", None)],
     "SystemBackBtn", "SystemHelpBtn", None),
    ("Playback", [("playBtn", "Play", None), ("pauseBtn", "Pause", None), ("liveBtn", "Live", None)],
     "PlayBackBackBtn", "PlayBackHelpBtn", None),
    ("Monitor wall", [("monitorWallAssignBtn", "Assign", None), ("monitorWallResizeBtn", "Resize", None),
                      ("monitorWallImportBtn", "Import", None)],
     "monitorWallBackBtn", "monitorWallHelpBtn", None),
    ("Monitor setup", [("monitorOverlaysBtn", "Overlays", None), ("monitorResolutionBtn", "Resolution", None)],
     "monitorSetupBackBtn", "monitorSetupHelpBtn", None),
]

# Buttons the console's form holds and the recorder's has not.
CONSOLE_ONLY = {"ptzProgramsBtn", "monitorResolutionBtn"}


def soft_keys(console):
    """The key table's soft keys on the console or the recorder: {(page, button): [key, ...]}."""
    with open(KEY_TABLE, encoding="utf-8") as f:
        rows = re.findall(r'\{(\d+), (\d+), Models::(All|Console|Others), "(\w+)"', f.read())
    if not rows:
        raise SystemExit("no soft keys found in " + KEY_TABLE)
    keys = {}
    for page, key, models, name in rows:
        if models == "All" or (models == "Console") == console:
            keys.setdefault((int(page), name), []).append("F" + key)
    return keys

TRAIL = ["home", "video", "display", "find_export", "configurationR", "record_live", "actionsY",
         "camera_settings", "system", "playback", "monitors", "selectMonitorG"]
COLOURS = [(230, 230, 230), (80, 160, 255), (120, 200, 120), (255, 200, 60), (230, 80, 80), (200, 40, 40),
           (240, 220, 40), (80, 200, 220), (170, 120, 230), (60, 200, 120), (120, 140, 255), (60, 220, 60)]


def button(name, caption, row, col, soft_keys=()):
    text = caption + "".join(" (%s)" % key for key in soft_keys)
    # A button without a caption holds the place of one the console has not: drawn as nothing, it
    # takes neither the focus nor a click.
    placeholder = not caption
    return ('     <item row="%d" column="%d">\n      <widget class="QPushButton" name="%s">\n'
            % (row, col, name) +
            ('       <property name="enabled"><bool>false</bool></property>\n' if placeholder else '') +
            '       <property name="minimumSize"><size><width>96</width><height>44</height></size></property>\n' +
            ('       <property name="focusPolicy"><enum>Qt::NoFocus</enum></property>\n'
             '       <property name="styleSheet"><string>border: none; background: transparent;</string></property>\n'
             if placeholder else '') +
            '       <property name="autoDefault"><bool>false</bool></property>\n' +
            ('       <property name="flat"><bool>true</bool></property>\n' if placeholder else '') +
            '       <property name="text"><string>%s</string></property>\n      </widget>\n     </item>\n'
            % escape(text))


def label(name, caption, row, col):
    return ('     <item row="%d" column="%d">\n      <widget class="QLabel" name="%s">\n'
            '       <property name="text"><string>%s</string></property>\n'
            '       <property name="alignment"><set>Qt::AlignCenter</set></property>\n      </widget>\n     </item>\n'
            % (row, col, name, escape(caption)))


def form(title, console):
    keys = soft_keys(console)
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>DUIToolbar</class>\n',
           ' <widget class="QDialog" name="DUIToolbar">\n',
           '  <property name="geometry"><rect><x>0</x><y>0</y><width>1024</width><height>150</height></rect></property>\n',
           '  <property name="windowTitle"><string>%s</string></property>\n' % escape(title),
           '  <layout class="QVBoxLayout" name="toolbarLayout">\n   <item>\n',
           '    <widget class="QStackedWidget" name="toolbarWidgetStack">\n']
    for n, (page, buttons, back, help_, close) in enumerate(PAGES):
        buttons = [b for b in buttons if console or b[0] not in CONSOLE_ONLY]
        out.append('     <widget class="QWidget" name="page%d">\n      <layout class="QGridLayout" name="pageLayout%d">\n'
                   % (n, n))
        out.append('     <item row="0" column="0" colspan="%d">\n' % (len(buttons) + 3))
        out.append('      <widget class="QFrame" name="trailFrame%d">\n' % n)
        out.append('       <property name="minimumSize"><size><width>500</width><height>36</height></size></property>\n')
        out.append('       <property name="toolTip"><string>%s</string></property>\n      </widget>\n     </item>\n'
                   % escape(page))
        col = 0
        for b, caption, lab in buttons:
            out.append(button(b, caption, 1, col, keys.get((n, b), ())))
            if lab is not None:
                out.append(label(lab, caption, 2, col))
            col += 1
        if back is not None:
            out.append(button(back, "Back", 1, col))
            col += 1
        if close is not None:
            out.append(button(close, "Logout", 1, col))
            col += 1
        out.append(button(help_, "Help", 1, col))
        out.append('      </layout>\n     </widget>\n')
    out.append('    </widget>\n   </item>\n  </layout>\n </widget>\n</ui>\n')
    return "".join(out)


def png(path, width, height, colour, mark):
    rows = b""
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            inner = mark and abs(x - width // 2) < 4 and abs(y - height // 2) < 4
            r, g, b = (20, 20, 20) if edge or inner else colour
            row += bytes([r, g, b, 255])
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    views = os.path.join(DEVICE, "Views", "LMX")
    with open(os.path.join(views, "fDUI_Toolbar.ui"), "w", encoding="utf-8") as f:
        f.write(form("Toolbar", True))
    with open(os.path.join(views, "fDVR1_Toolbar.ui"), "w", encoding="utf-8") as f:
        f.write(form("Recorder toolbar", False))
    for i, name in enumerate(TRAIL):
        png(os.path.join(DEVICE, "Resources", "DUI", "TrailIcons", name + ".png"), 32, 32, COLOURS[i], i == 0)
    png(os.path.join(DEVICE, "Resources", "AppIcon.png"), 32, 32, (30, 95, 191), True)


if __name__ == "__main__":
    main()
