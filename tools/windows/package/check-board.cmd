@echo off
rem Checks the board through ONDRELDRV.dll beside this file, without ringing, dialling, playing
rem or recording anything, and writes the report board-check.txt beside it: send us that file.
rem The package puts this file beside switchboard-sim.exe, with Windows line ends.
"%~dp0switchboard-sim.exe" --check-board
pause
