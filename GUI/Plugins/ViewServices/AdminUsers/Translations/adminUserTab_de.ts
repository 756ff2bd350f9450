<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AdminUserDlg</name>
    <message><source>Users</source><translation>Benutzer</translation></message>
    <message><source>User</source><translation>Benutzer</translation></message>
    <message><source>Add</source><translation>Hinzufügen</translation></message>
    <message><source>Delete</source><translation>Löschen</translation></message>
    <message><source>Name</source><translation>Name</translation></message>
    <message><source>Language</source><translation>Sprache</translation></message>
    <message><source>Change Password</source><translation>Kennwort ändern</translation></message>
    <message><source>View Permissions</source><translation>Berechtigungen anzeigen</translation></message>
    <message><source>Role</source><translation>Rolle</translation></message>
    <message><source>Roles</source><translation>Rollen</translation></message>
    <message><source>Alarms</source><translation>Alarme</translation></message>
    <message><source>Sound alarms</source><translation>Alarme akustisch melden</translation></message>
    <message><source>Minor</source><translation>Gering</translation></message>
    <message><source>Normal</source><translation>Normal</translation></message>
    <message><source>Major</source><translation>Schwer</translation></message>
    <message><source>Critical</source><translation>Kritisch</translation></message>
    <message><source>Video export format</source><translation>Format des Videoexports</translation></message>
    <message><source>Image export format</source><translation>Format des Bildexports</translation></message>
</context>
</TS>
