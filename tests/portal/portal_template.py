'''dbusmock template: the desktop portal's RemoteDesktop and GlobalShortcuts interfaces.

Built from xdg-desktop-portal's published interface descriptions
(org.freedesktop.portal.RemoteDesktop, .GlobalShortcuts, .Request and .Session): every call that
answers through a Request object returns the predictable request path
/org/freedesktop/portal/desktop/request/SENDER/TOKEN and emits Response on it (before the call's
own reply, so a client that subscribes late misses it); sessions are Session objects at
/org/freedesktop/portal/desktop/session/SENDER/TOKEN with Close (which removes the object, so the
token may be used again) and Closed.

Key events are passed on a moment after they came, as xdg-desktop-portal does on threads of its
own: events whose calls are in flight together reach the desktop in any order, here the last one
first (the log shows the order they were passed on in).

Parameters:
  log                       file that gets one JSON line per portal call
  remote_desktop_version    u, 2 (1 is xdg-desktop-portal 1.16: no persist_mode, no token)
  device_types              u, 7 (AvailableDeviceTypes)
  start_response            u, 0 (1: the user refused the consent)
  global_shortcuts_version  u, 1 (0: the interface is not offered)
  bind_response             u, 0 (the response of BindShortcuts: 1 when the user refused)
  triggers                  {id: s}, the trigger_description BindShortcuts gives a shortcut
                            ("" when the user has given it no keys); by default its preferred
                            trigger in the desktop's words, as KDE's portal gives it
                            (CTRL+ALT+SHIFT+F9: "Ctrl+Alt+Shift+F9")
  registry_version          u, 0 (1: org.freedesktop.host.portal.Registry, xdg-desktop-portal
                            1.19 and later, which refuses a connection that registers twice or
                            after a portal call)

Every logged call made with a sender names it ("sender"), so that calls can be told apart by
connection.

Test controls on net.zorvane.PortalMock: Activate(s id) emits Activated for the latest
GlobalShortcuts session, ChangeTrigger(s id, s trigger) emits ShortcutsChanged for it with that
trigger_description, CloseSessions() emits Closed on every session.
'''

import json

import dbus
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.RemoteDesktop'
SYSTEM_BUS = False

REMOTE_DESKTOP = 'org.freedesktop.portal.RemoteDesktop'
GLOBAL_SHORTCUTS = 'org.freedesktop.portal.GlobalShortcuts'
REGISTRY = 'org.freedesktop.host.portal.Registry'
REQUEST = 'org.freedesktop.portal.Request'
SESSION = 'org.freedesktop.portal.Session'
CONTROL = 'net.zorvane.PortalMock'


TRIGGER_WORDS = {'CTRL': 'Ctrl', 'ALT': 'Alt', 'SHIFT': 'Shift', 'LOGO': 'Meta'}


def trigger_description(preferred):
    '''An XDG shortcuts trigger as KDE's portal describes the keys it gave: CTRL+ALT+F9 is
    "Ctrl+Alt+F9".'''
    return '+'.join(TRIGGER_WORDS.get(part, part) for part in preferred.split('+') if part)


def plain(value):
    '''D-Bus values as JSON ones.'''
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (int, float)):
        return int(value) if isinstance(value, int) else float(value)
    return str(value)


class Portal:
    def __init__(self, mock, parameters):
        self.mock = mock
        self.log_path = parameters.get('log', '/dev/null')
        self.version = int(parameters.get('remote_desktop_version', 2))
        self.start_response = int(parameters.get('start_response', 0))
        self.bind_response = int(parameters.get('bind_response', 0))
        self.sessions = []
        self.shortcut_session = None
        self.tokens_given = 0
        self.triggers = dict(parameters.get('triggers', {}))
        self.bound = []  # (id, description) of the shortcuts bound last
        self.callers = set()  # senders that made a portal call or registered
        self.keys_in_flight = []  # (method, args, sender, reply) not answered yet

    def log(self, interface, method, args, sender=None):
        call = {'interface': interface, 'method': method, 'args': plain(list(args))}
        if sender is not None:
            call['sender'] = str(sender)
            self.callers.add(str(sender))
        with open(self.log_path, 'a', encoding='utf-8') as log:
            log.write(json.dumps(call) + '\n')

    def notify_key(self, method, args, sender, reply):
        if not self.keys_in_flight:
            GLib.timeout_add(20, self.pass_keys_on)
        self.keys_in_flight.append((method, args, sender, reply))

    def pass_keys_on(self):
        for method, args, sender, reply in reversed(self.keys_in_flight):
            self.log(REMOTE_DESKTOP, method, args, sender)
            reply()
        self.keys_in_flight = []
        return False

    def register(self, args, sender):
        known = str(sender) in self.callers
        self.log(REGISTRY, 'Register', args, sender)
        if known:
            raise dbus.exceptions.DBusException(
                'Connection already associated with an application ID',
                name='org.freedesktop.portal.Error.Failed')

    def path(self, kind, sender, token):
        return f'{MAIN_OBJ}/{kind}/{sender[1:].replace(".", "_")}/{token}'

    def respond(self, sender, options, response, results):
        request = self.path('request', sender, options['handle_token'])
        self.mock.EmitSignalDetailed(REQUEST, 'Response', 'ua{sv}',
                                     [dbus.UInt32(response), dbus.Dictionary(results, signature='sv')],
                                     {'path': dbus.ObjectPath(request)})
        return dbus.ObjectPath(request)

    def create_session(self, interface, args, sender):
        self.log(interface, 'CreateSession', args, sender)
        options = args[0]
        session = self.path('session', sender, options['session_handle_token'])
        self.mock.AddObject(session, SESSION, {'version': dbus.UInt32(1)},
                            [('Close', '', '', f'objects["{MAIN_OBJ}"].portal.close(self.path)')])
        self.sessions.append(session)
        if interface == GLOBAL_SHORTCUTS:
            self.shortcut_session = session
        # Sent as a string, as xdg-desktop-portal does, though described as an object path.
        return self.respond(sender, options, 0, {'session_handle': dbus.String(session)})

    def close(self, session):
        self.log(SESSION, 'Close', [session])
        if session in self.sessions:
            self.sessions.remove(session)
        self.mock.RemoveObject(session)

    def select_devices(self, args, sender):
        self.log(REMOTE_DESKTOP, 'SelectDevices', args, sender)
        return self.respond(sender, args[1], 0, {})

    def start(self, args, sender):
        self.log(REMOTE_DESKTOP, 'Start', args, sender)
        results = {}
        if self.start_response == 0:
            results['devices'] = dbus.UInt32(1)
            if self.version >= 2:
                self.tokens_given += 1
                results['restore_token'] = dbus.String(f'restore-{self.tokens_given}')
        return self.respond(sender, args[2], self.start_response, results)

    def bind_shortcuts(self, args, sender):
        self.log(GLOBAL_SHORTCUTS, 'BindShortcuts', args, sender)
        self.bound = [(str(shortcut_id), str(properties['description']))
                      for shortcut_id, properties in args[1]]
        for shortcut_id, properties in args[1]:
            self.triggers.setdefault(str(shortcut_id),
                                     trigger_description(str(properties.get('preferred_trigger', ''))))
        results = {'shortcuts': self.shortcuts()} if self.bind_response == 0 else {}
        return self.respond(sender, args[3], self.bind_response, results)

    def shortcuts(self):
        return dbus.Array([dbus.Struct((shortcut_id, dbus.Dictionary(
            {'description': description, 'trigger_description': self.triggers[shortcut_id]},
            signature='sv'))) for shortcut_id, description in self.bound], signature='(sa{sv})')

    def change_trigger(self, shortcut_id, trigger):
        self.triggers[str(shortcut_id)] = str(trigger)
        self.mock.EmitSignal(GLOBAL_SHORTCUTS, 'ShortcutsChanged', 'oa(sa{sv})',
                             [dbus.ObjectPath(self.shortcut_session), self.shortcuts()])

    def activate(self, shortcut_id):
        self.mock.EmitSignal(GLOBAL_SHORTCUTS, 'Activated', 'osta{sv}',
                             [dbus.ObjectPath(self.shortcut_session), shortcut_id,
                              dbus.UInt64(0), dbus.Dictionary({}, signature='sv')])

    def close_sessions(self):
        for session in self.sessions:
            self.mock.EmitSignalDetailed(SESSION, 'Closed', 'a{sv}',
                                         [dbus.Dictionary({}, signature='sv')],
                                         {'path': dbus.ObjectPath(session)})


def add_methods(mock, interface, methods):
    '''Methods whose code sees the caller's unique name as _["sender"].'''
    mock.AddMethods(interface, methods)
    for name, *_ in methods:
        mock.methods[interface][name][3]._dbus_sender_keyword = 'sender'


def key_method(name):
    '''A key event method that answers later (Portal.notify_key).'''
    @dbus.service.method(REMOTE_DESKTOP, in_signature='oa{sv}iu', out_signature='',
                         sender_keyword='sender', async_callbacks=('reply', 'error'))
    def notify(self, session, options, key, state, sender=None, reply=None, error=None):
        self.portal.notify_key(name, [session, options, key, state], sender, reply)
    notify.__name__ = name
    return notify


def load(mock, parameters):
    mock.portal = Portal(mock, parameters)
    mock.AddProperties(REMOTE_DESKTOP, {
        'version': dbus.UInt32(mock.portal.version),
        'AvailableDeviceTypes': dbus.UInt32(parameters.get('device_types', 7)),
    })
    add_methods(mock, REMOTE_DESKTOP, [
        ('CreateSession', 'a{sv}', 'o',
         f'ret = self.portal.create_session("{REMOTE_DESKTOP}", args, _["sender"])'),
        ('SelectDevices', 'oa{sv}', 'o', 'ret = self.portal.select_devices(args, _["sender"])'),
        ('Start', 'osa{sv}', 'o', 'ret = self.portal.start(args, _["sender"])'),
    ])
    for name in ('NotifyKeyboardKeycode', 'NotifyKeyboardKeysym'):
        mock.methods[REMOTE_DESKTOP][name] = ('oa{sv}iu', '', '', key_method(name))
    shortcuts_version = int(parameters.get('global_shortcuts_version', 1))
    if shortcuts_version > 0:
        mock.AddProperties(GLOBAL_SHORTCUTS, {'version': dbus.UInt32(shortcuts_version)})
        add_methods(mock, GLOBAL_SHORTCUTS, [
            ('CreateSession', 'a{sv}', 'o',
             f'ret = self.portal.create_session("{GLOBAL_SHORTCUTS}", args, _["sender"])'),
            ('BindShortcuts', 'oa(sa{sv})sa{sv}', 'o',
             'ret = self.portal.bind_shortcuts(args, _["sender"])'),
        ])
    registry_version = int(parameters.get('registry_version', 0))
    if registry_version > 0:
        mock.AddProperties(REGISTRY, {'version': dbus.UInt32(registry_version)})
        add_methods(mock, REGISTRY, [
            ('Register', 'sa{sv}', '', 'self.portal.register(args, _["sender"])'),
        ])
    mock.AddMethods(CONTROL, [
        ('Activate', 's', '', 'self.portal.activate(args[0])'),
        ('ChangeTrigger', 'ss', '', 'self.portal.change_trigger(args[0], args[1])'),
        ('CloseSessions', '', '', 'self.portal.close_sessions()'),
    ])
