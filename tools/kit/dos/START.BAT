@ECHO OFF
REM Starts the game after VERSW has recorded the player's choice of version.
REM Keep this file, VERSW.COM and MAPHEAD.VRX in the game's folder, and run
REM it from there. Put the command that starts the game in place of GAME.
VERSW
REM ERRORLEVEL 1 or more: VERSW could not start (1), or it could not rewrite
REM MAPHEAD.VRX (the error number of the report it printed).
IF ERRORLEVEL 1 GOTO FAILED
GAME
GOTO END
:FAILED
ECHO.
ECHO VERSW could not record the choice of version; the game was not started.
:END
