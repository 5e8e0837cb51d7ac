'''A KWin for tests, as python-dbusmock template: org.kde.KWin with the scripting interface
of Plasma 5 or 6 (loadScript, unloadScript, isScriptLoaded on /Scripting; run and stop on each
loaded script's object, at "/ID" on Plasma 5 and "/Scripting/ScriptID" on Plasma 6) and
supportInformation on /KWin.

It cannot run JavaScript: at run it reads the script file as KWin does, takes the request from
its first line and sends the canned answer for the request's action to the reply address the
request names, asynchronously, as KWin's callDBus does. Parameters:
  version   5 or 6
  answers   {action: answer object}; an action without an answer gets none (a script that fails)
  stall     seconds run sleeps before it returns (a KWin that hangs)
  refuse    loadScript answers -1 (as KWin does for a plugin name already loaded)
  support   the support information instead of the version's
The interface net.zorvane.test.KWinMock on /Scripting tells the test what happened: Events()
lists each call in order, Loaded() the plugin names still loaded.
'''

import json
import time

import dbus
import dbusmock

BUS_NAME = 'org.kde.KWin'
MAIN_OBJ = '/Scripting'
MAIN_IFACE = 'org.kde.kwin.Scripting'
SYSTEM_BUS = False

SCRIPT_IFACE = 'org.kde.kwin.Script'
TEST_IFACE = 'net.zorvane.test.KWinMock'
REQUEST_PREFIX = 'var request = '

# Excerpts of the first lines of `qdbus org.kde.KWin /KWin supportInformation`.
SUPPORT_INFORMATION = {
    5: 'KWin Support Information:\nThe following information should be used when requesting '
       'support on e.g. https://forum.kde.org.\n\n==========================\n\nVersion\n=======\n'
       'KWin version: 5.27.5\nQt Version: 5.15.8\nQt compile version: 5.15.8\n'
       'XCB compile version: 1.15\n\nOperation Mode: Xwayland\n',
    6: 'KWin Support Information:\nThe following information should be used when requesting '
       'support on e.g. https://discuss.kde.org.\n\n==========================\n\nVersion\n=======\n'
       'KWin version: 6.0.4\nQt Version: 6.7.0\nQt compile version: 6.7.0\n'
       'XCB compile version: 1.17.0\n\nOperation Mode: Xwayland\n',
}

state = {'events': [], 'loaded': {}, 'next_id': 0}


def script_path(script_id):
    if state['version'] == 5:
        return f'/{script_id}'
    return f'/Scripting/Script{script_id}'


def load_script(mock, file_name, plugin):
    state['events'].append(f'loadScript {file_name} {plugin}')
    if state['refuse'] or plugin in state['loaded']:
        return dbus.Int32(-1)
    script_id = state['next_id']
    state['next_id'] += 1
    path = script_path(script_id)
    state['loaded'][plugin] = (path, str(file_name))
    mock.AddObject(path, SCRIPT_IFACE, {}, [])
    script = dbusmock.get_object(path)
    script.AddMethod(SCRIPT_IFACE, 'run', '', '', lambda self: run(self, path))
    script.AddMethod(SCRIPT_IFACE, 'stop', '', '', lambda self: unload(mock, plugin))
    return dbus.Int32(script_id)


def run(script, path):
    state['events'].append(f'run {path}')
    file_name = next(f for (p, f) in state['loaded'].values() if p == path)
    with open(file_name, encoding='utf-8') as script_file:
        first_line = script_file.readline().strip()
    request = json.loads(first_line[len(REQUEST_PREFIX):].rstrip(';'))
    state['events'].append('request ' + json.dumps(request, sort_keys=True))
    if state['stall']:
        time.sleep(state['stall'])
    answer = state['answers'].get(request['action'])
    if answer is not None:
        reply = request['reply']
        script.connection.call_async(
            reply['service'], reply['path'], reply['interface'], reply['method'], 'ss',
            (request['token'], json.dumps(answer)), None, None)


def unload(mock, plugin):
    state['events'].append(f'unloadScript {plugin}')
    if plugin not in state['loaded']:
        return False
    path, _ = state['loaded'].pop(plugin)
    mock.RemoveObject(path)
    return True


def load(mock, parameters):
    state['version'] = int(parameters.get('version', 6))
    state['answers'] = parameters.get('answers', {})
    state['stall'] = float(parameters.get('stall', 0))
    state['refuse'] = bool(parameters.get('refuse', False))
    state['support'] = parameters.get('support', SUPPORT_INFORMATION[state['version']])
    mock.AddMethod(MAIN_IFACE, 'loadScript', 'ss', 'i',
                   lambda self, file_name, plugin: load_script(mock, file_name, plugin))
    mock.AddMethod(MAIN_IFACE, 'unloadScript', 's', 'b',
                   lambda self, plugin: unload(mock, str(plugin)))
    mock.AddMethod(MAIN_IFACE, 'isScriptLoaded', 's', 'b',
                   lambda self, plugin: str(plugin) in state['loaded'])
    mock.AddMethod(TEST_IFACE, 'Events', '', 'as', lambda self: state['events'])
    mock.AddMethod(TEST_IFACE, 'Loaded', '', 'as', lambda self: list(state['loaded']))
    mock.AddObject('/KWin', 'org.kde.KWin', {}, [])
    dbusmock.get_object('/KWin').AddMethod(
        'org.kde.KWin', 'supportInformation', '', 's',
        lambda self: (state['events'].append('supportInformation'),
                      state['support'])[1])
