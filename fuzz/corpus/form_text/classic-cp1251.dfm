object Form1: TForm1
  Caption = 'Массив'
  Font.Charset = RUSSIAN_CHARSET
  object Label1: TLabel
    Caption = 'Имя'
  end
end
