@echo off
rem Starts switchboard.exe beside this file on its built-in simulated board, for trying the
rem program without a board and its driver library (ONDRELDRV.dll). The package puts this file
rem beside switchboard.exe, with Windows line ends.
setlocal
set SWITCHBOARD_BOARD=sim
start "" "%~dp0switchboard.exe"
