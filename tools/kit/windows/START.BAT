@echo off
rem Starts the game after versw has recorded the player's choice of version.
rem Keep this file, versw.exe and maphead.vrx in the game's folder. Put the
rem command that starts the game in place of GAME.
cd /d "%~dp0"
versw.exe
rem Exit status 1 or more: versw could not start (1), or it could not
rem rewrite maphead.vrx (the error number of the report it printed).
if errorlevel 1 goto failed
GAME
goto end
:failed
echo.
echo versw could not record the choice of version (exit status %errorlevel%);
echo the game was not started.
pause
:end
