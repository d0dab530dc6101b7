object Form1: TForm1
  Caption = 'Café – crème €'
  object Label1: TLabel
    Caption = 'À bientôt'
  end
end
