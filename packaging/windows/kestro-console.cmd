@echo off
rem A console for kestro, opened by the Start-menu entry "kestro console": kestro on the PATH of
rem this console only, the user's own folder as the working folder.
set "PATH=%~dp0;%PATH%"
cd /d "%USERPROFILE%"
kestro --version
echo Type "kestro --help" for the commands.
